// Per-frame cost of the screen interface and the effects: a full interface (cash counter, two
// upgrade windows of buttons with pips, markers over characters, the joystick area) being laid
// out, taking a finger, and being painted; and a level's worth of particles being simulated
// and turned into camera-facing squares.
#include <string>

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "bench/ui_paint_kit.h"
#include "engine/effects/effects_mesh.h"
#include "engine/effects/effects_system.h"
#include "engine/effects/particle_emitter.h"
#include "engine/input/input_state.h"
#include "engine/render/draw2d.h"
#include "engine/render/font.h"
#include "engine/render/projection.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_receiver.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_painter.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"

using namespace mq;

namespace {

// Seconds per simulated frame, about 8.33 ms. The finger's cycle and the particle warm-up are both
// counted in these steps, so a different value changes how much time they cover.
const float DT = 1.0f / 120.0f;

// Hands back the node rather than the rectangle, so a caller can add a component to it or pass it
// on as the parent of nested elements.
Node* Element(Node* parent, glm::vec2 at, glm::vec2 size) {
    UiRect* r = parent->CreateChild("Element")->AddComponent<UiRect>();
    r->SetSize(size);
    r->SetAnchoredPosition(at);
    return &r->GetNode();
}

// The scene is declared first because the two references below it are taken from its services
// while the members are initialised. The button handlers capture `this`, so a Hud has to stay
// where it was built.
struct Hud {
    Scene scene;
    UiSystem& ui = scene.Service<UiSystem>();
    InputState& input = scene.Service<InputState>();
    int clicks = 0;

    Hud() {
        ui.SetScreenSize({1080, 2340});
        Canvas* canvas = scene.CreateNode("Hud")->AddComponent<Canvas>();
        Node* root = &canvas->GetNode();
        root->CreateChild("JoystickArea")->AddComponent<UiPointerReceiver>()->fullScreen = true;
        Node* cash = Element(root, {-300, 850}, {360, 110});
        cash->AddComponent<UiImage>()->icon = UiIcon::RoundedRectangle;
        Element(cash, {-120, 0}, {90, 90})->AddComponent<UiImage>()->icon = UiIcon::Coin;
        Element(cash, {40, 0}, {220, 90})->AddComponent<UiText>()->text = "1.5K/10K";
        // Each button gets eight children: one icon, two texts and five pips. That makes 24 per
        // window, plus the three buttons themselves.
        for (int w = 0; w < 2; ++w) {
            Node* window = Element(root, {0, -200.0f * w}, {900, 700});
            window->AddComponent<UiGroup>();
            window->AddComponent<UiImage>()->catchesPointer = true;
            for (int b = 0; b < 3; ++b) {
                // Buttons sit at y = 220, 0 and -220. Being 190 high, they leave a gap of 30
                // between neighbours.
                Node* button = Element(window, {0, 220.0f - 220 * b}, {820, 190});
                button->AddComponent<UiImage>()->icon = UiIcon::RoundedRectangle;
                button->AddComponent<UiButton>()->onClick.Subscribe([this] { ++clicks; });
                Element(button, {-320, 0}, {120, 120})->AddComponent<UiImage>()->icon = UiIcon::Lightning;
                Element(button, {0, 40}, {400, 60})->AddComponent<UiText>()->text = "Speed";
                Element(button, {280, 0}, {200, 80})->AddComponent<UiText>()->text = "MAX";
                for (int p = 0; p < 5; ++p)
                    Element(button, {-100.0f + 50 * p, -55}, {40, 20})->AddComponent<UiImage>();
            }
            if (w == 1) window->SetActive(false); // one window open at a time
        }
        // Markers step by 40 across and 20 up while being 120 wide, so neighbours overlap. Their
        // rings run from empty at m = 0 to 0.95 at m = 19, which covers many different radial
        // fills.
        for (int m = 0; m < 20; ++m) {
            Node* marker = Element(root, {-400.0f + 40 * m, -400.0f + 20 * m}, {120, 120});
            auto* ring = marker->AddComponent<UiImage>();
            ring->icon = UiIcon::Ring;
            ring->fill = UiFill::Radial;
            ring->SetFillAmount(0.05f * m);
            Element(marker, {0, 0}, {70, 70})->AddComponent<UiImage>()->icon = UiIcon::Smile;
        }
        // One press and three moves run before any timing, so the work of the very first frames
        // stays out of the results.
        for (int f = 0; f < 4; ++f)
            Frame(f);
    }
    // A finger presses, drags and lets go over a cycle of frames, as on the joystick.
    void Frame(int f) {
        // The cycle lasts 60 frames, half a second: a press at 0, moves from 1 to 58, a release at
        // 59. At phase 10, for example, the finger is at (310, 303).
        int phase = f % 60;
        if (phase == 0)
            input.PointerDown(0, {300, 300});
        else if (phase == 59)
            input.PointerUp(0, {340, 310});
        else
            input.PointerMove(0, {300.0f + phase, 300.0f + (phase % 7)});
        // The step comes after the pointer call, so the finger's change is already in the input
        // state when this frame runs.
        scene.StepFrame(DT);
    }
};

void BM_InterfaceFrame(benchmark::State& state) {
    Hud hud;
    // Serves both as the finger's place in its cycle and as the number of timed frames. After the
    // loop it equals the iterations run, which is what the allocation count is divided by.
    int f = 0;
    long long before = bench::AllocationCount().load();
    for (auto _ : state)
        hud.Frame(f++);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount().load() - before) / f);
}
BENCHMARK(BM_InterfaceFrame);

void BM_InterfacePaint(benchmark::State& state) {
    // The constructor has already stepped the scene, so there is a laid-out interface to paint.
    // Nothing steps it afterwards, so each timed frame paints the same state.
    Hud hud;
    bench::PaintFrames(state, hud.ui);
}
BENCHMARK(BM_InterfacePaint);

// Dust behind characters and a few bursts: `state.range(0)` emitters streaming all the time.
void BM_ParticlesFrame(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < state.range(0); ++i) {
        Node* n = scene.CreateNode("Dust");
        // Emitters stand in rows of ten, one unit apart; the integer division picks the row.
        // Emitter 23 lands at (3, 0, 2).
        n->GetTransform().SetPosition({i % 10, 0, i / 10});
        auto* e = n->AddComponent<ParticleEmitter>();
        e->looping = true;
        e->rate = 40;
        e->lifetime = {0.8f, 1.2f};
        e->gravity = 0.2f;
        e->Play();
    }
    CameraView camera;
    camera.position = {5, 10, -10};
    // Euler angles in radians: a turn of about 40 degrees around the x axis.
    camera.rotation = glm::quat(glm::vec3(0.7f, 0, 0));
    // Builder and mesh live outside the timed loop, so storage they hold can carry over from one
    // frame to the next.
    EffectsMeshBuilder builder;
    EffectsMesh mesh;
    // 240 steps make 2 seconds, while the longest lifetime is 1.2, so the first particles have
    // died before counting starts.
    for (int f = 0; f < 240; ++f) // past the first lifetimes, so the counts are steady
        scene.StepFrame(DT);
    long long before = bench::AllocationCount().load();
    int frames = 0;
    for (auto _ : state) {
        scene.StepFrame(DT);
        // Built after the step, so the squares match the particles as they stand in this frame.
        // Both costs are in the measured time.
        builder.Build(scene.Service<EffectsSystem>(), camera, mesh);
        ++frames;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount().load() - before) / frames);
    // Four vertices make one square, so 400 vertices count as 100 particles. The figure comes from
    // the last mesh built, not from an average.
    state.counters["particles"] = benchmark::Counter(static_cast<double>(mesh.vertices.size() / 4));
}
// Ten emitters fill one row and fifty fill five, which shows how the cost grows with the number of
// emitters.
BENCHMARK(BM_ParticlesFrame)->Arg(10)->Arg(50);

} // namespace
