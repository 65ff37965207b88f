#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/library/ref_codec.h"
#include "game/buildings/builder.h"
#include "game/buildings/upgrade_object.h"
#include "game/characters/player/player.h"
#include "game/cinema/bins/trash_can.h"
#include "game/cinema/counter/cinema_counter.h"
#include "game/cinema/projector/cinema_projector.h"
#include "game/cinema/shipping/shipping_counter.h"
#include "game/cinema/shooting_camera.h"
#include "game/core/save/saved_object.h"
#include "game/core/singleton.h"
#include "game/items/stack/resource_stack.h"
#include "game/presentation/effects/particle_controller.h"

namespace mq {

// The templates the level root spawns its characters from.
struct GameGlobalConfig {
    static constexpr std::string_view TYPE_NAME = "GameGlobalConfig";
    Ref<Player> playerTemplate;
    Ref<Character> workerTemplate; // none until the game has workers
    static void Describe(Fields<GameGlobalConfig>& f) {
        f.Add("playerTemplate", &GameGlobalConfig::playerTemplate)
            .Add("workerTemplate", &GameGlobalConfig::workerTemplate);
    }
};

// The record of the level root. Each worker's record is kept as the worker wrote it, and read
// back by the worker spawned for it.
struct GameSave {
    std::optional<mq::PlayerSave> PlayerSave;
    std::vector<nlohmann::json> AISaves;
    bool soundSetting = true;
    bool hapticSetting = true;
};
MQ_SAVE_RECORD(GameSave, PlayerSave, AISaves, soundSetting, hapticSetting)

// The root of every level template: the level's reference points, the live characters with
// the player first, and the saved settings (sound and haptics live in their managers; the
// level root saves and restores them). The stations' lists and the tutorial gates arrive with
// the stations and the tutorial.
class Game : public Singleton<Game>, public SavedObject<GameSave> {
    MQ_COMPONENT(Game)
public:
    const GameGlobalConfig* GlobalConfig = nullptr;
    Ref<Node> InventoryParent;
    Ref<Node> characterParent;
    Ref<Node> playerStartPoint;
    Ref<Node> cashSpawnPointForStart;
    Ref<ResourceStack> startingCashPile;            // the first cash a new player picks up
    std::vector<Ref<Builder>> Builders;             // every construction site of the level
    std::vector<Ref<UpgradeObject>> UpgradeObjects; // every upgrade pad
    Ref<ParticleController> particleController;
    std::vector<Ref<TrashCan>> TrashCans;
    std::vector<Ref<ShootingCamera>> ShootingCameras; // ordered by film: index = movieType - 1
    Ref<CinemaProjector> cinemaProjector;
    Ref<CinemaCounter> cinemaCounter;
    Ref<ShippingCounter> shippingCounter;
    static void Describe(Fields<Game>& f) {
        f.Add("GlobalConfig", &Game::GlobalConfig)
            .Add("InventoryParent", &Game::InventoryParent)
            .Add("characterParent", &Game::characterParent)
            .Add("playerStartPoint", &Game::playerStartPoint)
            .Add("cashSpawnPointForStart", &Game::cashSpawnPointForStart)
            .Add("startingCashPile", &Game::startingCashPile)
            .Add("Builders", &Game::Builders)
            .Add("UpgradeObjects", &Game::UpgradeObjects)
            .Add("particleController", &Game::particleController)
            .Add("TrashCans", &Game::TrashCans)
            .Add("ShootingCameras", &Game::ShootingCameras)
            .Add("cinemaProjector", &Game::cinemaProjector)
            .Add("cinemaCounter", &Game::cinemaCounter)
            .Add("shippingCounter", &Game::shippingCounter);
    }

    // Shows the sites and pads the tutorial's stage has opened: a gate s opens from stage s + 1
    // on, and a site without a gate opens unless its building waits for another to unlock it.
    void ScaleUpgradeObjectsByStages();
    // Every site and pad on or off, but the exceptions the other way.
    void TurnEverything(bool active, const std::vector<const Component*>& exceptions = {});

    // The bin whose worker spot is nearest to `position` (the first listed of equals); null
    // without bins.
    TrashCan* GetClosestTrashCan(glm::vec3 position) const;

    // The live player and workers; the player is element 0.
    std::vector<Ref<Character>> Characters;
    // Element 0 as the player; null when there is none.
    Player* GetPlayer() const;

    // Takes a player from the pool under characterParent; with setPosition it stands on
    // playerStartPoint. Appended to Characters. Null (with an error) without a player template.
    Player* SpawnPlayer(bool setPosition);
    // Takes a worker from the pool, placed so, under characterParent; it leaves Characters when
    // it is killed. Null (with an error) without a worker template. The hiring room hires
    // through it and then gives the new worker its defaults (LoadDefault).
    Character* SpawnAI(const Node& target);
    Character* SpawnAI(glm::vec3 position, glm::quat rotation);
    // Drops a character from Characters; one that is not there is an error.
    void OnCharacterKilled(Character& character);

    // The workers find the level's bins through the level root.
    void OnCreate() override;

    int Queue() const override { return SaveFileQueue::Late; }
    std::string SaveFileIdentifier() const override { return "__Game"; }
    // A fresh game: the player, with its defaults where the pool puts it.
    void LoadDefault() override;
    // The player from its record, the sound and haptics settings, then one worker per record.
    void LoadFromMemory(const GameSave& save) override;
    GameSave GetSaveFile() override;

    // No save brings back more workers than this, whatever the hiring room allows.
    static constexpr int MAX_WORKERS = 50;

private:
    // How many saved workers come back: the hiring room's most hires, or MAX_WORKERS.
    size_t MostWorkers() const;

    // Worker records read while there is no worker template: written back unchanged.
    std::vector<nlohmann::json> m_UnspawnedAISaves;
};

} // namespace mq
