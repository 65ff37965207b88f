#pragma once
// A small level for character tests: a walkable floor with a block, the boss room that gives
// the player its speed and capacity, the sound table's walking step, the camera rig, the
// joystick, and helpers that make a player or a plain character as the templates do.
#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/nav/nav_world.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_receiver.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/buildings/rooms/boss_room.h"
#include "game/characters/character.h"
#include "game/characters/character_animator.h"
#include "game/characters/movement/joystick.h"
#include "game/characters/movement/movement_controller.h"
#include "game/characters/player/player.h"
#include "game/economy/upgrade_info.h"
#include "game/items/inventory/inventory_controller.h"
#include "game/presentation/camera/camera_manager.h"
#include "game/presentation/sound/sound_manager.h"

namespace mq::test {

inline constexpr float STEP = 1.0f / 120.0f;

inline float Squared(glm::vec3 a, glm::vec3 b) {
    return glm::dot(a - b, a - b);
}

// A character that is neither the player nor anyone's worker: fixed speed and capacity.
class PlainCharacter : public Character {
    MQ_COMPONENT(PlainCharacter)
public:
    UpgradeInfo speed, capacity;
    CharacterConfig config;
    std::string PoolingName() const override { return "Test_Plain"; }
    const CharacterConfig& Settings() const override { return config; }
    UpgradeInfo* Speed() const override { return const_cast<UpgradeInfo*>(&speed); }
    UpgradeInfo* Capacity() const override { return const_cast<UpgradeInfo*>(&capacity); }
};

// Player speed 4 at level 0 rising to 7 at level 10; capacity 5.
inline void SetBossValues(BossRoom& room) {
    room.PlayerSpeed.valueCurve = Curve({{0, 4, 0.3f, 0.3f}, {10, 7, 0.3f, 0.3f}});
    room.PlayerSpeed.maxLevel = 10;
    room.PlayerCapacity.valueCurve = Curve({{0, 5, 0, 0}});
    room.PlayerCapacity.maxLevel = 10;
}

// Stands still, walks with the clip's speed following "Speed", steps twice a stride.
inline AnimatorConfig FigureClips() {
    AnimatorConfig c;
    for (auto [name, kind, initial] : {std::tuple{"Speed", AnimParamKind::Float, 0.0f},
                                       {"IsCarrying", AnimParamKind::Bool, 0.0f},
                                       {"Sitting", AnimParamKind::Bool, 0.0f},
                                       {"Idle_Event", AnimParamKind::Trigger, 0.0f},
                                       {"Idle_Event_Id", AnimParamKind::Int, 0.0f},
                                       {"Idle_Event_Speed", AnimParamKind::Float, -1.0f},
                                       {"Interaction", AnimParamKind::Trigger, 0.0f}})
        c.parameters.push_back({name, kind, initial});
    AnimationClipConfig sit;
    sit.name = "Sit";
    sit.when = {{"Sitting", AnimCompare::IsTrue, 0}};
    AnimationClipConfig walk;
    walk.name = "Walk";
    walk.length = 0.8f;
    walk.rateParameter = "Speed";
    walk.when = {{"Speed", AnimCompare::Greater, 0.05f}};
    walk.events = {{0.2f, "OnFootDown"}, {0.6f, "OnFootDown"}};
    AnimationClipConfig idle;
    idle.name = "Idle";
    AnimationClipConfig variation;
    variation.name = "IdleVariation";
    variation.trigger = "Idle_Event";
    variation.loop = false;
    variation.length = 2;
    c.clips = {sit, walk, idle, variation};
    return c;
}

struct CharacterWorld {
    AnimatorConfig clips = FigureClips();
    PlayerConfig playerConfig;
    AudioData walking;
    std::unique_ptr<Scene> owned = std::make_unique<Scene>();
    Scene& scene = *owned;
    BossRoom* boss = nullptr;
    Joystick* joystick = nullptr;
    CameraManager* camera = nullptr;
    SoundManager* sound = nullptr;

    // A 20 × 20 floor from (-10, -10) to (10, 10) with a block at x 2..4, z -1..1.
    explicit CharacterWorld(bool withRig = true) {
        scene.SetFixedStep(STEP);
        NavGeometry floor;
        floor.floors.push_back({{-10, -10}, {10, 10}, 0});
        floor.obstacles.push_back({{3, 0.5f, 0}, {2, 1, 2}, 0});
        EXPECT_TRUE(scene.Service<NavWorld>().Build(floor));
        scene.Service<UiSystem>().SetScreenSize({1080, 1920});

        auto room = std::make_unique<Node>("BossRoom");
        SetBossValues(*room->AddComponent<BossRoom>());
        boss = scene.Adopt(std::move(room))->GetComponent<BossRoom>();

        walking.soundType = SoundType::Walking;
        walking.clip.layers.push_back({});
        walking.clip.layers[0].duration = 0.05f;
        Node soundTemplate("Sound");
        soundTemplate.AddComponent<SoundManager>()->_sounds = {&walking};
        sound = scene.Instantiate(*soundTemplate.GetComponent<SoundManager>());

        if (withRig) {
            auto rig = std::make_unique<Node>("CameraRig");
            rig->AddComponent<CameraManager>();
            camera = scene.Adopt(std::move(rig))->GetComponent<CameraManager>();
        }
        joystick = MakeJoystick();
    }

    // A screen canvas (scale 1 on a 1080 × 1920 screen), its full-screen area, base and knob.
    Joystick* MakeJoystick() {
        auto tree = std::make_unique<Node>("Joystick");
        tree->AddComponent<Canvas>();
        tree->AddComponent<UiPointerReceiver>()->fullScreen = true;
        auto* stick = tree->AddComponent<Joystick>();
        Node* base = tree->CreateChild("Base");
        stick->basePoint = base->AddComponent<UiRect>();
        stick->pointer = base->CreateChild("Knob")->AddComponent<UiRect>();
        return scene.Adopt(std::move(tree))->GetComponent<Joystick>();
    }

    // A character's figure: animator driver, animator and clips, on a child object.
    void AddFigure(Node& character, Character& c) {
        Node* figure = character.CreateChild("Figure");
        c.Animator = figure->AddComponent<CharacterAnimator>();
        figure->AddComponent<Animator>()->controller = &clips;
    }

    // A player as its template has it, with an empty carried pile, at `at` facing +z.
    std::unique_ptr<Node> PlayerTemplate(glm::vec3 at = glm::vec3(0)) {
        auto tree = std::make_unique<Node>("Player");
        tree->GetTransform().SetPosition(at);
        auto* player = tree->AddComponent<Player>();
        player->Config = &playerConfig;
        tree->AddComponent<MovementController>();
        tree->AddComponent<NavAgent>();
        player->Inventory = tree->AddComponent<InventoryController>();
        AddFigure(*tree, *player);
        Node* marker = tree->CreateChild("MaxVisual");
        marker->SetActive(false);
        player->maxVisual = marker->AddComponent<CanvasConnection>();
        return tree;
    }
    // Such a player in the level, spawned as the pool would.
    Player* MakePlayer(glm::vec3 at = glm::vec3(0)) {
        Player* made = scene.Adopt(PlayerTemplate(at))->GetComponent<Player>();
        made->OnPoolSpawn();
        return made;
    }

    std::unique_ptr<Node> CharacterTemplate(glm::vec3 at = glm::vec3(0), float speed = 2) {
        auto tree = std::make_unique<Node>("Plain");
        tree->GetTransform().SetPosition(at);
        auto* c = tree->AddComponent<PlainCharacter>();
        c->speed.value = speed;
        tree->AddComponent<MovementController>();
        tree->AddComponent<NavAgent>();
        AddFigure(*tree, *c);
        return tree;
    }
    PlainCharacter* MakeCharacter(glm::vec3 at = glm::vec3(0), float speed = 2) {
        return scene.Adopt(CharacterTemplate(at, speed))->GetComponent<PlainCharacter>();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            scene.StepFrame(STEP);
    }
    // Frames until `done` or `seconds` have passed; true when done.
    template <class F>
    bool RunUntil(float seconds, F done) {
        for (int i = 0; i * STEP < seconds; ++i) {
            scene.StepFrame(STEP);
            if (done()) return true;
        }
        return false;
    }
};

// Raises a pointer event on a receiver's event, whatever record the event carries.
template <class Record>
void Raise(const Event<const Record&>& event, int id, glm::vec2 screen) {
    Record r{};
    r.id = id;
    r.position = screen;
    event.Raise(r);
}

} // namespace mq::test
