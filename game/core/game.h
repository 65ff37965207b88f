#pragma once
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/save/saved_object.h"
#include "game/core/singleton.h"

namespace mq {

// The record of the level root. The player and worker records are kept as they were read
// until the characters that own them exist in this build, so a saved game loses nothing.
struct GameSave {
    std::optional<nlohmann::json> PlayerSave;
    std::vector<nlohmann::json> AISaves;
    bool soundSetting = true;
    bool hapticSetting = true;
};
MQ_SAVE_RECORD(GameSave, PlayerSave, AISaves, soundSetting, hapticSetting)

// The root of every level template: the level's reference points and its saved settings
// (sound and haptics live in their managers; the level root saves and restores them).
// Spawning the player and the workers, the stations' lists and the tutorial gates arrive with
// the characters, stations and tutorial.
class Game : public Singleton<Game>, public SavedObject<GameSave> {
    MQ_COMPONENT(Game)
public:
    Ref<Node> InventoryParent;
    Ref<Node> characterParent;
    Ref<Node> playerStartPoint;
    Ref<Node> cashSpawnPointForStart;
    static void Describe(Fields<Game>& f) {
        f.Add("InventoryParent", &Game::InventoryParent)
            .Add("characterParent", &Game::characterParent)
            .Add("playerStartPoint", &Game::playerStartPoint)
            .Add("cashSpawnPointForStart", &Game::cashSpawnPointForStart);
    }

    int Queue() const override { return SaveFileQueue::Late; }
    std::string SaveFileIdentifier() const override { return "__Game"; }
    void LoadDefault() override;
    void LoadFromMemory(const GameSave& save) override;
    GameSave GetSaveFile() override;

private:
    std::optional<nlohmann::json> m_PlayerSave;
    std::vector<nlohmann::json> m_AISaves;
};

} // namespace mq
