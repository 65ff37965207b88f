/*
 * Assembles a small bootstrap tree in code and runs the game manager on it, checking autosave
 * timing, loading order, a full reset and the choice of level. The Bootstrap constructor only
 * builds templates; nothing runs until they are instantiated into a scene, so preferences and
 * additions to the level must be in place before Start. Saves land in the fixture's in-memory
 * store, which outlasts a reload, and the tests judge the manager mostly by the keys it finds or
 * leaves there.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/store/pref_store.h"
#include "engine/tween/tween_system.h"
#include "game/core/pool/object_pool.h"
#include "game/core/save/save_manager.h"
#include "game/level/game.h"
#include "game/level/game_manager.h"
#include "game/presentation/sound/haptic_manager.h"
#include "game/presentation/sound/sound_manager.h"
#include "save_probe.h"

using namespace mq;

namespace {
// A bootstrap built in code: Main / Managers / {Pool, Bootstrap}, and a level template whose
// root is the level's Game.
struct Bootstrap {
    // Declared ahead of the scene, so it is destroyed after it: the platform service holds a plain
    // pointer to this store.
    PrefStore prefs = PrefStore::OpenInMemory();
    Node level{"Level"};
    Node main{"Main"};
    std::unique_ptr<Scene> scene;

    Bootstrap() {
        level.AddComponent<Game>();
        Node* managers = main.CreateChild("Managers");
        managers->CreateChild("Sound")->AddComponent<SoundManager>();
        managers->CreateChild("Haptics")->AddComponent<HapticManager>();
        ObjectPool* pool = managers->CreateChild("Pool")->AddComponent<ObjectPool>();
        GameManager* gm = managers->CreateChild("Bootstrap")->AddComponent<GameManager>();
        gm->levels.push_back(level.GetComponent<Game>());
        gm->pool = pool;
        gm->saveTime = 20;
    }
    // Hands over the store before instantiating, because start-up already reads the save. The
    // reload handler instantiates the same template again, which is what brings the managers back
    // after ResetGame.
    void Start() {
        scene = std::make_unique<Scene>();
        Platform& p = scene->Service<Platform>();
        p.prefs = &prefs;
        p.keepLog = true;
        scene->SetReloadHandler([this](Scene& s) { s.Instantiate(main); });
        scene->Instantiate(main);
    }
    GameManager* Manager() { return scene->FindObjectOfType<GameManager>(); }
    bool Saved() { return prefs.HasKey(SaveManager::GetKey(0)); }
};
} // namespace

TEST(GameManager, FirstAutosaveComesAfterSaveTimeAndPauseSavesAtOnce) {
    Bootstrap b;
    b.Start();
    b.scene->SetFixedStep(0.1f);
    // With saveTime at 20, 19.8 seconds fall short and the next 0.3 bring the total to 20.1. Both
    // sums keep clear of the limit, so rounding in the 0.1 steps cannot decide the result.
    b.scene->Step(19.8);
    EXPECT_FALSE(b.Saved()) << "saved before saveTime";
    b.scene->Step(0.3);
    EXPECT_TRUE(b.Saved());

    // Clears the autosave, so a key found later can only come from the pause.
    b.prefs.DeleteAll();
    b.scene->SetPaused(false); // resuming does nothing
    EXPECT_FALSE(b.Saved());
    b.scene->SetPaused(true);
    EXPECT_TRUE(b.Saved());
}

TEST(GameManager, StartUpLoadsTheLevelBeforeAnyFirstFrameStep) {
    Bootstrap b;
    // A saved game with sound off, and a probe that records when it is loaded and started.
    b.prefs.SetString(SaveManager::GetKey(0),
                      R"({"Data":{"__Game":"{\"PlayerSave\":null,\"AISaves\":[],\"soundSetting\":false,)"
                      R"(\"hapticSetting\":true}","Probe":"{\"Count\":7}"}})");
    // Added to the level template before Start, so the instantiated level has its own copy; that
    // copy is the one looked up below.
    b.level.CreateChild("probe")->AddComponent<test::SaveProbe>();
    b.Start();
    ASSERT_NE(Game::Instance(), nullptr);
    EXPECT_FALSE(SoundManager::Instance()->soundIsOn);
    EXPECT_TRUE(HapticManager::Instance()->hapticIsOn);
    EXPECT_FALSE(Game::Instance()->GetSaveFile().soundSetting);
    auto* loaded = b.scene->FindObjectOfType<test::SaveProbe>();
    EXPECT_EQ(loaded->state.Count, 7);
    EXPECT_FALSE(loaded->HasStarted());
    b.scene->StepFrame(0.01f);
    EXPECT_TRUE(loaded->HasStarted());
    EXPECT_EQ(b.scene->GetClock().targetFrameRate, 120);
    EXPECT_GE(b.scene->Service<TweenSystem>().TweenCapacity(), 2500u);
    EXPECT_GE(b.scene->Service<TweenSystem>().SequenceCapacity(), 500u);
}

TEST(GameManager, ResetGameWipesTheStoreAndReloads) {
    Bootstrap b;
    b.Start();
    b.prefs.SetString("other", "x");
    b.scene->SetPaused(true);
    // A Ref turns false once its object is destroyed, which is how the old manager is shown to be
    // gone after the reload.
    Ref<GameManager> before = b.Manager();
    before->ResetGame();
    b.scene->StepFrame(0.01f);
    EXPECT_FALSE(before);
    EXPECT_FALSE(b.prefs.HasKey("other"));
    ASSERT_NE(b.Manager(), nullptr);
    EXPECT_TRUE(b.Manager()->HasStartedUp());
    EXPECT_NE(Game::Instance(), nullptr);
}

TEST(GameManager, MissingLevelFallsBackToTheFirst) {
    Bootstrap b;
    b.scene = std::make_unique<Scene>();
    LogCapture log;
    Platform& p = b.scene->Service<Platform>();
    p.prefs = &b.prefs;
    // Set before the tree is instantiated, since the level is chosen during start-up. The
    // bootstrap has one level, so index 5 is out of range and 0 is used.
    p.levelIndex = 5;
    b.scene->Instantiate(b.main);
    EXPECT_TRUE(log.Contains("There is no level 5"));
    EXPECT_EQ(b.Manager()->LevelIndex(), 0);
    EXPECT_NE(Game::Instance(), nullptr);
}
