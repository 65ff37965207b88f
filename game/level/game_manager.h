#pragma once
#include <memory>
#include <vector>

#include "engine/library/ref_codec.h"
#include "engine/scene/event.h"
#include "game/core/singleton.h"

namespace mq {

class Game;
class ObjectPool;
class SaveManager;

// The bootstrap: configures the platform for the game, sets up the pool, creates the level
// from its template, loads every saved component and from then on saves the level every
// `saveTime` seconds and whenever the application pauses.
//
// Start-up runs when the bootstrap is first enabled. The scene creates every component of an
// instantiated tree (inactive ones included) before it enables any, so by then every manager of
// the bootstrap scene has run its creation step, wherever it sits in the tree. The level
// template is instantiated inside start-up, which runs the creation step of all its
// components; loading follows at once, and no component takes its first-frame step before the
// next frame begins, after loading has ended.
class GameManager : public Singleton<GameManager> {
    MQ_COMPONENT(GameManager)
public:
    static constexpr int FRAME_RATE = 120;
    static constexpr int TWEEN_CAPACITY = 2500;
    static constexpr int SEQUENCE_CAPACITY = 500;

    std::vector<Ref<Game>> levels;
    float saveTime = 20;
    Ref<ObjectPool> pool;
    static void Describe(Fields<GameManager>& f) {
        f.Add("levels", &GameManager::levels)
            .Add("saveTime", &GameManager::saveTime)
            .Add("pool", &GameManager::pool);
    }

    GameManager();
    ~GameManager() override;

    void OnEnable() override;

    // Saves every saved component of the current level. True when the document reached the disk.
    bool Save();
    // Deletes every key of the preference store, then reloads the scene.
    void ResetGame();

    int LevelIndex() const { return m_LevelIndex; }
    Game* Level() const;
    SaveManager* Saves() const { return m_SaveManager.get(); }
    bool HasStartedUp() const { return m_StartedUp; }

private:
    void StartUp();
    Routine SaveLoop();

    int m_LevelIndex = 0;
    bool m_StartedUp = false;
    Ref<Node> m_Level;
    std::unique_ptr<SaveManager> m_SaveManager;
    Subscription m_Pause;
};

} // namespace mq
