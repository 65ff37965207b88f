#include "game/level/game_manager.h"

#include "engine/library/library.h"
#include "engine/platform/platform.h"
#include "engine/store/pref_store.h"
#include "engine/tween/tween_system.h"
#include "game/core/pool/object_pool.h"
#include "game/core/save/save_manager.h"
#include "game/level/game.h"

namespace mq {

MQ_REGISTER_COMPONENT(GameManager);

GameManager::GameManager() = default;
GameManager::~GameManager() = default;

void GameManager::OnEnable() {
    if (!m_StartedUp) StartUp();
}

void GameManager::StartUp() {
    m_StartedUp = true;
    Scene& scene = *GetScene();
    Platform& platform = scene.Service<Platform>();

    // 1-3: the platform as the game wants it. The executable's --log keeps the log on for
    // the people who asked for it; a player's game logs nothing.
    if (!platform.keepLog) Log::SetEnabled(false);
    scene.GetClock().targetFrameRate = FRAME_RATE;
    scene.Service<TweenSystem>().SetCapacity(TWEEN_CAPACITY, SEQUENCE_CAPACITY);

    // 4: the pool.
    if (pool)
        pool->SetUp();
    else
        Log::Error("GameManager has no pool to set up");

    // 5: the level.
    m_LevelIndex = platform.levelIndex;
    if (m_LevelIndex < 0 || m_LevelIndex >= static_cast<int>(levels.size()) || !levels[m_LevelIndex]) {
        Log::Error("There is no level {} (the game has {}); playing level 0", m_LevelIndex, levels.size());
        m_LevelIndex = 0;
    }
    if (!levels.empty() && levels[m_LevelIndex])
        m_Level = &scene.Instantiate(*levels[m_LevelIndex])->GetNode();

    // 6-7: every saved component under the level and under the bootstrap's parent.
    if (!platform.prefs) {
        Log::Error("No preference store: progress will not be saved");
        return;
    }
    m_SaveManager = std::make_unique<SaveManager>(*platform.prefs);
    if (m_Level) m_SaveManager->AddSearchParent(*m_Level);
    if (Node* parent = GetNode().Parent())
        m_SaveManager->AddSearchParent(*parent);
    else
        Log::Error("The bootstrap's object has no parent: the managers beside it are not saved");
    m_SaveManager->LoadAll(m_LevelIndex);

    // 8: autosave, and a save whenever the application pauses.
    m_Pause = scene.onApplicationPause.Subscribe([this](bool paused) {
        if (paused) Save();
    });
    StartRoutine(SaveLoop());
}

Routine GameManager::SaveLoop() {
    while (GetScene()->IsPlaying()) {
        co_await WaitSeconds{saveTime}; // read afresh before each wait
        Save();
    }
}

bool GameManager::Save() {
    return m_SaveManager && m_SaveManager->SaveAll(m_LevelIndex);
}

void GameManager::ResetGame() {
    Scene& scene = *GetScene();
    if (PrefStore* prefs = scene.Service<Platform>().prefs) {
        prefs->DeleteAll();
        prefs->Flush();
    }
    // A reload makes a new bootstrap; this one must not save the old level over the wiped store.
    m_SaveManager.reset();
    scene.RequestReload();
}

Game* GameManager::Level() const {
    return m_Level ? m_Level->GetComponent<Game>() : nullptr;
}

} // namespace mq
