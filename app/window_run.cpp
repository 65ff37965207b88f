#include "app/window_run.h"

#include <algorithm>
#include <cstdio>

#include "app/run_loop.h"
#include "engine/audio/audio_service.h"
#include "engine/audio/haptics.h"
#include "engine/frontend/audio_openal.h"
#include "engine/frontend/frontend.h"
#include "engine/frontend/haptics_sdl.h"
#include "engine/input/input_state.h"
#include "engine/scene/event.h"

namespace mq {
namespace {
// Longest frame the game is stepped by: after a stall the game slows rather than jumps.
constexpr float MAX_FRAME = 0.1f;
} // namespace

std::unique_ptr<Frontend> OpenWindow(const Options& o) {
    WindowOptions w;
    w.width = o.windowWidth;
    w.height = o.windowHeight;
    WindowFailure failure = WindowFailure::None;
    std::string message;
    auto frontend = Frontend::Open(w, failure, message);
    if (!frontend) std::printf("No window (%s): running headless.\n", message.c_str());
    return frontend;
}

int RunWindow(Scene& scene, const Options& o, Frontend& frontend) {
    Window& window = frontend.GetWindow();
    if (auto audio = OpenAlAudioBackend::Open())
        scene.Service<AudioService>().SetBackend(std::move(audio));
    else
        std::printf("No sound device: playing without sound.\n");
    scene.Service<HapticsService>().SetDevice(std::make_unique<SdlHaptics>());

    // Losing focus or closing the window pauses the game (which saves); closing then quits.
    bool paused = false, quit = false;
    // The handlers hold this frame's locals: they end with it.
    Subscription pauses = window.onPause.Subscribe([&](bool p) {
        paused = p;
        scene.SetPaused(p);
    });
    Subscription quits = window.onQuit.Subscribe([&] { quit = true; });

    InputState& input = scene.Service<InputState>();
    RunStats stats;
    float dt = 1.0f / 120.0f;
    while (!quit && !StopRequested()) {
        if (!frontend.PumpEvents(input)) break;
        scene.StepFrame(std::clamp(dt, 0.0f, MAX_FRAME));
        frontend.Render(&scene);
        if (o.seconds && scene.Time() >= *o.seconds) {
            if (!o.screenshot.empty()) {
                std::string error;
                if (!frontend.SaveScreenshot(o.screenshot, error)) {
                    std::fprintf(stderr, "marquee: screenshot failed: %s\n", error.c_str());
                    scene.SetPaused(true);
                    return 1;
                }
            }
            break;
        }
        dt = frontend.Present();
    }
    if (!paused) scene.SetPaused(true); // a window that was closed has paused already
    stats.gameSeconds = scene.Time();
    stats.frames = scene.GetClock().frameCount;
    stats.realSeconds = scene.GetClock().realTime;
    std::printf("Finished: %.1f game seconds in %lld frames (%.1f ms a frame)\n", stats.gameSeconds,
                static_cast<long long>(stats.frames),
                stats.frames ? 1000.0 * stats.realSeconds / static_cast<double>(stats.frames) : 0.0);
    if (!o.report.empty() && !WriteReport(o.report, scene, stats)) return 1;
    return 0;
}

} // namespace mq
