// Frames of the presentation pieces that run every frame: `range(0)` characters walking back
// and forth through three automatic doorways, each raising dust, and the camera rig following
// a walking player past walls that fade while they hide it; with `range(1)` above 0, that many
// walkers carry a screen marker and a screen-edge pointer leads to a projector far off the
// screen. Reports time and heap allocations per frame once every door has opened and closed a
// few times.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/core/log.h"
#include "engine/effects/particle_emitter.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "game/characters/character.h"
#include "game/characters/character_trigger.h"
#include "game/characters/movement/movement_controller.h"
#include "game/economy/upgrade_info.h"
#include "game/presentation/camera/camera_manager.h"
#include "game/presentation/camera/occluder_fade.h"
#include "game/presentation/doors/door_group.h"
#include "game/presentation/doors/door_kinds.h"
#include "game/presentation/effects/dust_particle_controller.h"
#include "game/presentation/indicators/canvas_connection.h"
#include "game/presentation/pointers/transform_pointer.h"
#include "game/presentation/sound/audio_data.h"
#include "game/presentation/sound/sound_manager.h"

using namespace mq;

namespace {

constexpr float DT = 1.0f / 120.0f;
constexpr int WARM_UP_FRAMES = 2400;
constexpr float DOOR_X[] = {-10, 0, 10};

// A character the doors count, walked by the benchmark itself rather than by navigation; a
// marker may float over its head.
class Walker : public Character, public ICanvasConnection {
    MQ_COMPONENT(Walker)
public:
    UpgradeInfo speed, capacity;
    CharacterConfig config;
    std::string PoolingName() const override { return "Bench_Walker"; }
    const CharacterConfig& Settings() const override { return config; }
    UpgradeInfo* Speed() const override { return const_cast<UpgradeInfo*>(&speed); }
    UpgradeInfo* Capacity() const override { return const_cast<UpgradeInfo*>(&capacity); }
    glm::vec3 ConnectedPoint() const override { return GetTransform().Position() + glm::vec3(0, 2.2f, 0); }
};

struct Walk {
    Node* node;
    float x, pace, phase;
};

struct Lobby {
    Scene scene;
    AudioData doorSound;
    std::vector<Walk> walks;
    std::vector<DoorGroup*> doors;
    std::vector<OccluderFade*> walls;
    std::vector<CanvasConnection*> markers;
    TransformPointer* pointer = nullptr;
    Node* player = nullptr;
    long long frame = 0;

    Lobby(int walkers, int markerCount) {
        Log::SetEnabled(false);
        scene.SetFixedStep(DT);
        doorSound.soundType = SoundType::AutomaticDoor;
        doorSound.clip.layers.push_back({});
        doorSound.clip.layers[0].duration = 0.05f;
        scene.CreateNode("Sound")->AddComponent<SoundManager>()->_sounds = {&doorSound};

        for (float x : DOOR_X) {
            Node* doorway = scene.CreateNode("Doorway");
            doorway->GetTransform().SetPosition({x, 0, 0});
            Node* zone = doorway->CreateChild("Zone");
            Collider* volume = zone->AddComponent<Collider>();
            volume->isTrigger = true;
            volume->size = {3, 2, 6};
            DoorGroup* group = doorway->AddComponent<DoorGroup>();
            group->trigger = zone->AddComponent<CharacterTrigger>();
            group->isLocked = false;
            group->isAutomaticDoor = true;
            doors.push_back(group);
            for (float side : {-1.0f, 1.0f}) {
                MovingDoor* leaf = doorway->CreateChild("Leaf")->AddComponent<MovingDoor>();
                leaf->closedPosition = {side * 0.5f, 1, 0};
                leaf->openedPosition = {side * 1.5f, 1, 0};
                leaf->GetNode().AddComponent<MeshRenderer>()->size = {1, 2, 0.2f};
            }
        }
        // Each walker crosses its doorway and comes back at its own pace, resting at both ends:
        // someone enters or leaves a zone most frames, and with many walkers the doors stand
        // open most of the time, as a busy entrance does.
        for (int i = 0; i < walkers; ++i) {
            Node* node = scene.CreateNode("Walker");
            node->AddComponent<Walker>();
            node->AddComponent<MovementController>();
            node->AddComponent<Collider>()->size = glm::vec3(0.5f);
            ParticleEmitter* emitter = node->CreateChild("Dust")->AddComponent<ParticleEmitter>();
            emitter->burst = 0;
            emitter->lifetime = {0.5f, 0.8f};
            emitter->maxParticles = 40;
            DustParticleController* dust = node->AddComponent<DustParticleController>();
            dust->system = emitter;
            const float x = DOOR_X[i % 3] + 0.8f * (static_cast<float>(i % 5) / 4.0f - 0.5f);
            walks.push_back({node, x, 0.15f + 0.02f * static_cast<float>(i % 7), static_cast<float>(i)});
        }

        // The player walks a circle round the middle doorway; walls stand between it and the rig.
        player = scene.CreateNode("Player");
        Node* rigNode = scene.CreateNode("CameraRig");
        rigNode->CreateChild("Camera")->AddComponent<Camera>();
        CameraManager* rig = rigNode->AddComponent<CameraManager>();
        rig->SetYaw(0);      // looking along +z, from behind the walls
        scene.StepFrame(DT); // the rig's first frame: it finds no level and stays on its anchor
        rig->Target()->SetParent(player, false);
        for (int i = 0; i < 6; ++i) {
            Node* wall = scene.CreateNode("Wall");
            wall->GetTransform().SetPosition({-12.5f + 5 * static_cast<float>(i), 2, -7});
            wall->AddComponent<MeshRenderer>()->size = {4, 4, 0.3f};
            walls.push_back(wall->AddComponent<OccluderFade>());
        }
        if (markerCount > 0) AddInterface(markerCount);
    }

    // A screen canvas with markers over the first walkers and a pointer to a far projector.
    void AddInterface(int markerCount) {
        Node* canvas = scene.CreateNode("Interface");
        canvas->AddComponent<Canvas>();
        Node* layer = canvas->CreateChild("Markers");
        layer->AddComponent<UiRect>();
        for (int i = 0; i < markerCount && i < static_cast<int>(walks.size()); ++i) {
            Node* node = layer->CreateChild("Marker");
            node->AddComponent<UiRect>()->SetSize({70, 32});
            node->AddComponent<UiImage>();
            CanvasConnection* marker = node->AddComponent<CanvasConnection>();
            marker->Connect(*walks[static_cast<size_t>(i)].node->GetComponent<Walker>());
            markers.push_back(marker);
        }
        Node* projector = scene.CreateNode("Projector");
        projector->GetTransform().SetPosition({0, 1, 60});
        Node* arrow = canvas->CreateChild("Pointer");
        arrow->AddComponent<UiRect>();
        pointer = arrow->AddComponent<TransformPointer>();
        pointer->visual = arrow->CreateChild("Arrow");
        pointer->SetTarget(projector);
    }

    void Frame() {
        const float t = static_cast<float>(frame) * DT;
        for (const Walk& w : walks) {
            // Back and forth across z -6..6, pausing at each end.
            const float s = std::sin(w.pace * t * 6.2831853f + w.phase);
            const float z = 6.0f * std::clamp(s * 1.3f, -1.0f, 1.0f);
            w.node->GetTransform().SetPosition({w.x, 0, z});
        }
        player->GetTransform().SetPosition({6 * std::cos(t * 0.5f), 0, -3 + 1.5f * std::sin(t * 0.5f)});
        scene.StepFrame(DT);
        ++frame;
    }
    int OpenDoors() const {
        return static_cast<int>(
            std::count_if(doors.begin(), doors.end(), [](DoorGroup* d) { return d->IsOpen(); }));
    }
    int FadedWalls() const {
        return static_cast<int>(
            std::count_if(walls.begin(), walls.end(), [](OccluderFade* w) { return w->IsHiding(); }));
    }
};

} // namespace

MQ_REGISTER_COMPONENT(Walker);

static void BM_DoorsDustAndCameraRig(benchmark::State& state) {
    Lobby lobby(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (int i = 0; i < WARM_UP_FRAMES; ++i)
        lobby.Frame();
    const long long allocsBefore = bench::AllocationCount();
    long long open = 0, faded = 0, pointing = 0;
    for (auto _ : state) {
        lobby.Frame();
        open += lobby.OpenDoors();
        faded += lobby.FadedWalls();
        pointing += lobby.pointer && !lobby.pointer->IsTargetOnScreen() ? 1 : 0;
    }
    // How busy the frames were: doors open and walls faded, on average.
    const double frames = static_cast<double>(state.iterations());
    state.counters["open_doors"] = benchmark::Counter(static_cast<double>(open) / frames);
    state.counters["faded_walls"] = benchmark::Counter(static_cast<double>(faded) / frames);
    state.counters["pointing"] = benchmark::Counter(static_cast<double>(pointing) / frames);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - allocsBefore) /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_DoorsDustAndCameraRig)
    ->Args({0, 0})
    ->Args({40, 0})
    ->Args({40, 30})
    ->ArgNames({"walkers", "markers"});
