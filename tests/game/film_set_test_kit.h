#pragma once
// The cinema level started by the real bootstrap on a shared preference store (a second run
// is a restart), with the film set at hand and a thumb on the stick.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/input_state.h"
#include "engine/library/library.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_world.h"
#include "engine/platform/platform.h"
#include "engine/store/pref_store.h"
#include "game/cinema/shooting_camera.h"
#include "game/cinema/shooting_scene.h"
#include "game/core/pool/object_pool.h"
#include "game/core/save/save_manager.h"
#include "game/economy/resource_manager.h"
#include "game/items/stack/resource_stack.h"
#include "game/level/game.h"
#include "game/level/game_manager.h"
#include "game/presentation/camera/camera_manager.h"
#include "game/tutorial/tutorial.h"

namespace mq::test {

inline constexpr int CINEMA_LEVEL = 0;
inline constexpr float FILM_STEP = 1.0f / 120.0f;

struct FilmSetRun {
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
    Game* game = nullptr;
    Player* player = nullptr;
    ShootingScene* set = nullptr;
    ResourceManager* balance = nullptr;
    glm::vec2 stickPress{400, 300}; // where the thumb goes down on the screen

    // Most tests play the level freely, as after the tutorial: a fresh game's document then
    // holds only the tutorial's last index, and the first cash is put on its pile as the
    // tutorial's first stage puts it. Tutorial tests play the guided game as saved.
    enum TutorialStart { TUTORIAL_DONE, TUTORIAL_FROM_SAVE };

    FilmSetRun(DataLibrary& data, PrefStore& prefs, TutorialStart tutorial = TUTORIAL_DONE) {
        const std::string key = SaveManager::GetKey(CINEMA_LEVEL);
        const bool freePlay = tutorial == TUTORIAL_DONE && !prefs.HasKey(key);
        if (freePlay) prefs.SetString(key, R"({"Data":{"__Tutorial":"{\"Stage\":20}"}})");
        scene->SetFixedStep(FILM_STEP);
        Platform& p = scene->Service<Platform>();
        p.data = &data;
        p.prefs = &prefs;
        p.levelIndex = CINEMA_LEVEL;
        p.keepLog = true;
        scene->Instantiate(data.Template("$scenes/Main"));
        game = Game::Instance();
        player = game ? game->GetPlayer() : nullptr;
        set = ShootingScene::Instance();
        balance = ResourceManager::Instance();
        if (freePlay && game && game->startingCashPile && Tutorial::Instance()) {
            ResourceStack* pile = game->startingCashPile.Get();
            pile->StartRoutine(pile->TakeLoop(game->cashSpawnPointForStart.Get(),
                                              Tutorial::Instance()->initialInvestmentStage.cashSpawnAmount,
                                              nullptr));
        }
    }
    ShootingCamera* Camera(int k) const { return dynamic_cast<ShootingCamera*>(set->Factories[k - 1].Get()); }
    Builder* Site(int k) const { return game->Builders[k - 1].Get(); }
    uint64_t Cash() const { return balance->Amount(ResourceType::Cash); }
    glm::vec3 At() const { return player->GetTransform().Position(); }

    // The stick push that walks the player along `to` under the rig's current view; screen
    // points have y up, so pushing the stick up walks the way the camera looks.
    static glm::vec2 StickToward(glm::vec3 to) {
        CameraManager* rig = CameraManager::Instance();
        glm::vec3 right = rig->RotateDirection({1, 0, 0}), ahead = rig->RotateDirection({0, 0, 1});
        right = glm::normalize(glm::vec3(right.x, 0, right.z));
        ahead = glm::normalize(glm::vec3(ahead.x, 0, ahead.z));
        return {glm::dot(to, right), glm::dot(to, ahead)};
    }

    // Holds the stick toward the corners of the walk to `target` until `there` holds, then lets
    // go and waits for the player to stand still.
    bool SteerTo(glm::vec3 target, const std::function<bool()>& there, float seconds) {
        std::vector<glm::vec3> corners;
        if (!scene->Service<NavWorld>().Mesh()->FindPath(At(), target, corners) || corners.empty())
            corners = {target};
        size_t next = 0;
        // A thumb that goes down while a camera glide holds the stick is not taken; wait, as a
        // player waits for the camera to come back.
        CameraManager* rig = CameraManager::Instance();
        for (int frame = 0; rig && rig->IsInputLocked() && frame * FILM_STEP < 10; ++frame)
            scene->StepFrame(FILM_STEP);
        InputState& input = scene->Service<InputState>();
        const glm::vec2 press = stickPress;
        input.PointerDown(MOUSE_POINTER, press);
        bool arrived = false;
        for (int frame = 0; frame * FILM_STEP < seconds && !arrived; ++frame) {
            glm::vec3 to = corners[next] - At();
            to.y = 0;
            if (glm::length(to) < 0.25f && next + 1 < corners.size()) {
                ++next;
                continue;
            }
            const glm::vec2 drag = StickToward(to);
            if (glm::length(drag) > 1e-4f)
                input.PointerMove(MOUSE_POINTER, press + glm::normalize(drag) * 200.0f);
            scene->StepFrame(FILM_STEP);
            arrived = there();
        }
        input.PointerUp(MOUSE_POINTER, press);
        scene->Step(0.4); // slows down and counts as standing
        return arrived;
    }
    // Steers into a pile's zone until the zone holds what the player carries.
    bool SteerInto(const InvTrigger& zone, float seconds) {
        const BaseInventory* carried = player->Inventory.Get();
        const auto& on = zone.Objects;
        return SteerTo(
            zone.GetTransform().Position(),
            [&] { return std::find(on.begin(), on.end(), carried) != on.end(); }, seconds);
    }
    // The construction site by its search name, or null.
    Builder* SiteNamed(std::string_view name) const {
        for (const Ref<Builder>& site : game->Builders)
            if (site && site->SearchName() == name) return site.Get();
        return nullptr;
    }
    // Walks onto the first cash pile and stays until every bundle is paid out.
    bool PickUpStartingCash(float seconds = 15) {
        ResourceStack* pile = game ? game->startingCashPile.Get() : nullptr;
        if (!pile || !pile->Trigger || !SteerInto(*pile->Trigger, seconds)) return false;
        for (int frame = 0; frame * FILM_STEP < 5 && !pile->IsEmpty(); ++frame)
            scene->StepFrame(FILM_STEP);
        scene->Step(1.0); // the last bundles land
        return pile->IsEmpty();
    }
    static bool Inside(const PlayerTrigger& zone, const Player* p) {
        return std::find(zone.Objects.begin(), zone.Objects.end(), p) != zone.Objects.end();
    }
};

} // namespace mq::test
