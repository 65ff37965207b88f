/*
 * Keeps the level's list of live characters and turns it into a save record and back. Loading
 * spawns the player before the workers, which puts it at the front; GetPlayer, the save and the
 * rope speed rely on that place. Workers are appended behind it and leave through their killed
 * event. The rest serves the stations: it shows or switches construction sites and upgrade pads,
 * and gives the task registry a way to find the nearest bin.
 */
#include "game/level/game.h"

#include <algorithm>
#include <limits>

#include "engine/scene/scene.h"
#include "game/buildings/rooms/hr_room.h"
#include "game/characters/character.h"
#include "game/characters/movement/movement_controller.h"
#include "game/characters/player/player.h"
#include "game/cinema/counter/cinema_counter.h"
#include "game/cinema/hall/cinema.h"
#include "game/cinema/hall/cinema_chair.h"
#include "game/core/pool/object_pool.h"
#include "game/core/tutorial_progress.h"
#include "game/presentation/sound/haptic_manager.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/rope/point_queue.h"
#include "game/rope/rope_service.h"
#include "game/tasks/task_manager.h"

namespace mq {

MQ_REGISTER_COMPONENT(Game);

Player* Game::GetPlayer() const {
    // A front character that is not a Player fails the cast and gives null, just as an empty list
    // does.
    return Characters.empty() ? nullptr : dynamic_cast<Player*>(Characters.front().Get());
}

Player* Game::SpawnPlayer(bool setPosition) {
    const Player* templ = GlobalConfig ? GlobalConfig->playerTemplate.Get() : nullptr;
    if (!templ) {
        Log::Error("Game {} has no player template to spawn", GetNode().Name());
        return nullptr;
    }
    Player* player = ObjectPool::SpawnObject(*templ, characterParent.Get());
    if (!player) return nullptr;
    if (setPosition && playerStartPoint) {
        const Transform& start = playerStartPoint->GetTransform();
        player->GetTransform().SetPositionAndRotation(start.Position(), start.Rotation());
    }
    Characters.emplace_back(player);
    // Carried piles catch up with their characters at a pace set by the player's walking speed.
    Ref<Game> self = this;
    // The service calls this later, so it holds a Ref and looks the player up each time; without a
    // level, player or controller the speed reads 0.
    GetScene()->Service<RopeService>().SetLeaderSpeed([self] {
        const Game* game = self.Get();
        const Player* p = game ? game->GetPlayer() : nullptr;
        const MovementController* controller = p ? p->Controller() : nullptr;
        return controller ? controller->Speed() : 0.0f;
    });
    return player;
}

Character* Game::SpawnAI(const Node& target) {
    return SpawnAI(target.GetTransform().Position(), target.GetTransform().Rotation());
}

Character* Game::SpawnAI(glm::vec3 position, glm::quat rotation) {
    const Character* templ = GlobalConfig ? GlobalConfig->workerTemplate.Get() : nullptr;
    if (!templ) {
        Log::Error("Game {} has no worker template to spawn", GetNode().Name());
        return nullptr;
    }
    Character* worker = ObjectPool::SpawnObject(*templ, position, rotation, characterParent.Get());
    if (!worker) return nullptr;
    Ref<Game> self = this;
    worker->onKilled.Subscribe([self](Character& killed) {
        if (Game* game = self.Get()) game->OnCharacterKilled(killed);
    });
    Characters.emplace_back(worker);
    return worker;
}

void Game::OnCharacterKilled(Character& character) {
    // Matched by address. Erasing keeps the order of the others, so the player stays element 0
    // when a worker behind it goes.
    auto it = std::find_if(Characters.begin(), Characters.end(),
                           [&](const Ref<Character>& c) { return c.Get() == &character; });
    if (it == Characters.end()) {
        Log::Error("Trying to remove character which is not here");
        return;
    }
    Characters.erase(it);
}

TrashCan* Game::GetClosestTrashCan(glm::vec3 position) const {
    TrashCan* closest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const Ref<TrashCan>& ref : TrashCans) {
        TrashCan* bin = ref.Get();
        if (!bin) continue;
        // Squared length ranks the bins as true length would, without the root: offsets (3, 0, 4)
        // and (0, 0, 6) compare as 25 and 36.
        const glm::vec3 to = bin->AIMovePosition() - position;
        const float distance = glm::dot(to, to);
        if (distance < best) {
            best = distance;
            closest = bin;
        }
    }
    return closest;
}

void Game::OnCreate() {
    // The level's own registry, created with it; a scene without one has no workers to serve.
    Scene* scene = GetScene();
    Ref<Game> self = this;
    if (TaskManager* tasks = scene ? scene->FindObjectOfType<TaskManager>() : nullptr)
        tasks->SetTrashCanFinder([self](glm::vec3 position) -> ITrashDump* {
            const Game* game = self.Get();
            return game ? game->GetClosestTrashCan(position) : nullptr;
        });
}

void Game::ScaleUpgradeObjectsByStages() {
    // Read once, so that sites and pads are judged by the same stage.
    const int stage = CurrentTutorialStage();
    for (const Ref<UpgradeObject>& ref : UpgradeObjects)
        if (UpgradeObject* pad = ref.Get(); pad && pad->ShouldAppear(stage)) pad->ScaleUpgradeObject();
    for (const Ref<Builder>& ref : Builders)
        if (Builder* site = ref.Get(); site && site->ShouldAppear(stage)) site->ScaleBuilderObject();
}

void Game::TurnEverything(bool active, const std::vector<const Component*>& exceptions) {
    auto excepted = [&](const Component* c) {
        return std::find(exceptions.begin(), exceptions.end(), c) != exceptions.end();
    };
    // Once a seat is bought the seat site stays open whatever the stage: it is where the
    // player buys the rest of the hall.
    const Cinema* hall = Cinema::Instance();
    const bool seatBuilt = hall && std::any_of(hall->Chairs.begin(), hall->Chairs.end(),
                                               [](const Ref<CinemaChair>& c) { return c && c->IsBuilt(); });
    for (const Ref<Builder>& ref : Builders) {
        Builder* site = ref.Get();
        if (!site) continue;
        // An excepted site gets the opposite of the rest: with active false it goes on while the
        // others go off.
        site->SetActive(excepted(site) ? !active : active);
        // Comes after the switch above and overrides it: with a seat built, even
        // TurnEverything(false) leaves this site on, exceptions or not.
        if (seatBuilt && site->SearchName() == "Chair_Builder") {
            site->SetActive(true);
            site->ScaleBuilderObject();
        }
    }
    for (const Ref<UpgradeObject>& ref : UpgradeObjects)
        if (UpgradeObject* pad = ref.Get()) pad->SetActive(excepted(pad) ? !active : active);
}

// The top level of the room's hiring price serves as its number of hires. A maxLevel of 8 gives 8
// and one of 80 is cut to 50; no room, or a maxLevel of 0 or less, gives 50 as well.
size_t Game::MostWorkers() const {
    const HRRoom* room = GetScene()->FindObjectOfType<HRRoom>(true);
    const int most = room && room->AIPrice.maxLevel > 0 ? room->AIPrice.maxLevel : MAX_WORKERS;
    return static_cast<size_t>(std::min(most, MAX_WORKERS));
}

void Game::LoadDefault() {
    // Records held back by an earlier load must not end up in the new game's save.
    m_UnspawnedAISaves.clear();
    if (Player* player = SpawnPlayer(false)) player->LoadDefault();
}

void Game::LoadFromMemory(const GameSave& save) {
    m_UnspawnedAISaves.clear();
    // Spawned ahead of the workers so that it takes element 0. A save without a player record
    // still gets a player, with defaults.
    if (Player* player = SpawnPlayer(false)) {
        if (save.PlayerSave)
            player->LoadFromMemory(*save.PlayerSave);
        else
            player->LoadDefault();
    }
    // Sound and haptics start on at every launch; a saved "off" switches them off.
    if (!save.soundSetting)
        if (SoundManager* sound = SoundManager::Instance(); sound && sound->soundIsOn) sound->ToggleSound();
    if (!save.hapticSetting)
        if (HapticManager* haptic = HapticManager::Instance(); haptic && haptic->hapticIsOn)
            haptic->ToggleHaptic();
    // Capped before any worker is spawned: 60 records against a limit of 8 bring back the first 8,
    // and the other 52 are not held for the next save either.
    const size_t most = std::min(save.AISaves.size(), MostWorkers());
    if (most < save.AISaves.size())
        Log::Error("The save holds {} workers but the hiring room allows {}; the rest are left out",
                   save.AISaves.size(), most);
    for (size_t i = 0; i < most; ++i) {
        const nlohmann::json& record = save.AISaves[i];
        if (!GlobalConfig || !GlobalConfig->workerTemplate) {
            m_UnspawnedAISaves.push_back(record); // kept for a build that has workers
            continue;
        }
        // glm takes w first, so this is the identity rotation: the worker starts unturned at the
        // origin and reads its record afterwards.
        Character* worker = SpawnAI(glm::vec3(0), glm::quat(1, 0, 0, 0));
        if (!worker) continue;
        std::string error;
        // A bad record costs the worker its saved state but not its place: it is already in
        // Characters and stays there with defaults.
        if (!worker->LoadFromText(record.dump(), error)) {
            Log::Error("A saved worker could not be read ({}); it starts afresh", error);
            worker->LoadDefault();
        }
    }
}

GameSave Game::GetSaveFile() {
    GameSave save;
    if (Player* player = GetPlayer()) save.PlayerSave = player->GetPlayerSave();
    // Starts at 1 because element 0 is the player, which has its own field in the record.
    for (size_t i = 1; i < Characters.size(); ++i) {
        Character* worker = Characters[i].Get();
        if (!worker) continue;
        // With exceptions turned off, text that is not valid JSON gives a discarded value here
        // instead of a throw.
        save.AISaves.push_back(nlohmann::json::parse(worker->SaveToText(), nullptr, false));
    }
    // Held-back records follow the live workers, so playing without a worker template does not
    // lose them.
    save.AISaves.insert(save.AISaves.end(), m_UnspawnedAISaves.begin(), m_UnspawnedAISaves.end());
    SoundManager* sound = SoundManager::Instance();
    HapticManager* haptic = HapticManager::Instance();
    // A missing manager counts as on, the default in GameSave too, so its absence is not saved as
    // the player's choice to switch it off.
    save.soundSetting = sound ? sound->soundIsOn : true;
    save.hapticSetting = haptic ? haptic->hapticIsOn : true;
    return save;
}

} // namespace mq
