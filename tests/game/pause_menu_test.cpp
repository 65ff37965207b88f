// The pause panel in the sandbox level from the game's data, played through the keyboard, a
// gamepad and pointer presses on its buttons.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/input/input_state.h"
#include "engine/library/library.h"
#include "engine/platform/platform.h"
#include "engine/store/pref_store.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/characters/player/player.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_manager.h"
#include "game/level/game.h"
#include "game/presentation/pause/pause_menu.h"
#include "game/presentation/sound/haptic_manager.h"
#include "game/presentation/sound/sound_manager.h"

namespace mq {
namespace {

constexpr int SANDBOX_LEVEL = 1;

// The order of members matters: the data and the store come before the scene that points to them,
// and the input reference comes after the scene because it is taken from one of the scene's
// services.
struct PauseMenuTest : ::testing::Test {
    DataLibrary data{DataLibrary::DefaultRoot()};
    PrefStore prefs = PrefStore::OpenInMemory();
    Scene scene;
    InputState& input = scene.Service<InputState>();
    PauseMenu* menu = nullptr;
    Player* player = nullptr;

    void SetUp() override {
        scene.SetFixedStep(1.0f / 120.0f);
        // The button rectangles and the fixed press at (60, 60) depend on the screen size, so it
        // is set before the interface is built.
        scene.Service<UiSystem>().SetScreenSize({1280, 720});
        Platform& p = scene.Service<Platform>();
        p.data = &data;
        p.prefs = &prefs;
        p.levelIndex = SANDBOX_LEVEL;
        scene.Instantiate(data.Template("$scenes/Main"));
        menu = scene.CreateNode("Pause")->AddComponent<PauseMenu>();
        player = Game::Instance()->GetPlayer();
        ASSERT_NE(player, nullptr);
        // 30 frames are a quarter of a second, enough for the level and the panel to have run
        // before the first input.
        Frames(30);
    }
    // Frames keep running and taking input while the game is paused; what stands still then is the
    // scene's time. This is how a second Escape can be noticed at all.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.StepFrame(scene.FixedStep());
    }
    // The key is down for one frame and up for the next, so a following call is a new press and
    // not a key still held.
    void PressKey(Key key) {
        input.SetKey(key, true);
        Frames(1);
        input.SetKey(key, false);
        Frames(1);
    }
    // The press goes through the pointer at the centre of the button's rectangle on the screen, so
    // a button that is covered or wrongly placed does not react. Down and up get a frame each.
    void Click(UiButton* button) {
        ASSERT_NE(button, nullptr);
        auto rect = button->GetNode().GetComponent<UiRect>()->ScreenRect();
        ASSERT_TRUE(rect.has_value());
        input.PointerDown(MOUSE_POINTER, rect->Centre());
        Frames(1);
        input.PointerUp(MOUSE_POINTER, rect->Centre());
        Frames(1);
    }
    // The level root's record as the store holds it now; null when nothing was saved.
    nlohmann::json GameRecord() const {
        const std::string* text = prefs.Find(SaveManager::GetKey(SANDBOX_LEVEL));
        if (!text) return nullptr;
        // The record is wrapped twice: the stored text is a save holding records by name, and the
        // record is itself JSON text. Parsing runs without exceptions, so broken text gives a
        // discarded value, which fails the caller's is_object check.
        SaveDataReading reading = ReadSaveData(*text);
        const std::string* record = reading.save ? reading.save->Find("__Game") : nullptr;
        return record ? nlohmann::json::parse(*record, nullptr, false) : nullptr;
    }
    glm::vec3 At() const { return player->GetTransform().Position(); }
};

TEST_F(PauseMenuTest, EscapeStopsTheGameAndSavesAndEscapeAgainGoesOn) {
    // With nothing stored beforehand, a key found after Escape can come only from the pause.
    ASSERT_EQ(prefs.Find(SaveManager::GetKey(SANDBOX_LEVEL)), nullptr) << "saved before the pause";
    PressKey(Key::Escape);
    EXPECT_TRUE(menu->IsPaused());
    EXPECT_NE(prefs.Find(SaveManager::GetKey(SANDBOX_LEVEL)), nullptr) << "the pause did not save";
    EXPECT_TRUE(menu->ResumeButton()->GetNode().IsActiveInHierarchy());

    // Held keys steer the player through the joystick; while paused nobody moves and no time passes.
    double time = scene.Time();
    glm::vec3 at = At();
    input.SetKey(Key::W, true);
    Frames(60);
    // The times are compared exactly: 60 frames would otherwise have added half a second, and even
    // one running step would show.
    EXPECT_EQ(scene.Time(), time);
    EXPECT_LT(glm::length(At() - at), 1e-4f);
    // The key is let go and a frame passes before the game resumes, so the walk measured
    // afterwards comes from a new press.
    input.SetKey(Key::W, false);
    Frames(1);

    PressKey(Key::Escape);
    EXPECT_FALSE(menu->IsPaused());
    EXPECT_FALSE(menu->ResumeButton()->GetNode().IsActiveInHierarchy());
    input.SetKey(Key::W, true);
    Frames(60);
    input.SetKey(Key::W, false);
    // 60 frames are 0.5 s of play; the bound of 0.4 leaves room for a few frames lost around the
    // resume.
    EXPECT_GT(scene.Time(), time + 0.4);
    EXPECT_GT(glm::length(At() - at), 0.1f) << "the player does not walk after the pause";
}

TEST_F(PauseMenuTest, GamepadStartPausesAndTheResumeButtonGoesOn) {
    // The pad is connected before its button is pressed, and the button is held for one frame, as
    // PressKey does with a key.
    input.SetPadConnected(true);
    input.SetPadButton(PadButton::Start, true);
    Frames(1);
    input.SetPadButton(PadButton::Start, false);
    Frames(1);
    ASSERT_TRUE(menu->IsPaused());
    Click(menu->ResumeButton());
    EXPECT_FALSE(menu->IsPaused());
    double time = scene.Time();
    Frames(12);
    EXPECT_GT(scene.Time(), time);
}

TEST_F(PauseMenuTest, SoundAndVibrationSwitchesAreSavedInTheLevelRecord) {
    PressKey(Key::Escape);
    ASSERT_TRUE(menu->IsPaused());
    EXPECT_EQ(menu->SoundLabel(), "Sound: on");
    Click(menu->SoundButton());
    EXPECT_FALSE(SoundManager::Instance()->soundIsOn);
    EXPECT_EQ(menu->SoundLabel(), "Sound: off");
    Click(menu->VibrationButton());
    EXPECT_FALSE(HapticManager::Instance()->hapticIsOn);
    EXPECT_EQ(menu->VibrationLabel(), "Vibration: off");
    // The record is read while the menu is still open, so the switches must save by themselves and
    // not wait for the resume.
    nlohmann::json record = GameRecord();
    // The check stops the test before the lookups below, which need an object.
    ASSERT_TRUE(record.is_object()) << record;
    EXPECT_EQ(record["soundSetting"], false);
    EXPECT_EQ(record["hapticSetting"], false);

    Click(menu->SoundButton());
    EXPECT_TRUE(SoundManager::Instance()->soundIsOn);
    EXPECT_TRUE(menu->IsPaused()) << "a switch is not a resume";
}

TEST_F(PauseMenuTest, QuitIsAskedForAndPressesDoNotReachTheLevel) {
    PressKey(Key::Escape);
    int quits = 0;
    menu->onQuit.Subscribe([&] { ++quits; });
    // A press beside the panel lands on the dim cover, not on the joystick.
    input.PointerDown(MOUSE_POINTER, {60, 60});
    Frames(1);
    const Component* target = scene.Service<UiSystem>().FindPressTarget({60, 60});
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetNode().Name(), "Dim");
    input.PointerUp(MOUSE_POINTER, {60, 60});
    Frames(1);
    EXPECT_EQ(quits, 0);
    // The menu announces the wish to quit through its event and the subscriber decides what
    // follows, so the test can count requests while the scene lives on.
    Click(menu->QuitButton());
    EXPECT_EQ(quits, 1);
}

} // namespace
} // namespace mq
