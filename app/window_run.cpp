#include "app/window_run.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "app/notice_banner.h"
#include "app/run_loop.h"
#include "app/stage_shot.h"
#include "engine/audio/audio_service.h"
#include "engine/audio/haptics.h"
#include "engine/frontend/audio_openal.h"
#include "engine/frontend/frontend.h"
#include "engine/frontend/haptics_sdl.h"
#include "engine/input/input_state.h"
#include "engine/scene/event.h"
#include "game/presentation/pause/pause_menu.h"

namespace mq {
namespace {
// Longest frame the game is stepped by: after a stall the game slows rather than jumps.
constexpr float MAX_FRAME = 0.1f;

// The sound device, with the audio libraries' own complaints kept off the terminal unless the
// log was asked for: without a sound card they print lines of their own before giving up.
std::unique_ptr<AudioBackend> OpenSound(bool log) {
    if (log) return OpenAlAudioBackend::Open();
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    std::fflush(stderr);
    int saved = dup(STDERR_FILENO);
    int quiet = open("/dev/null", O_WRONLY);
    if (saved >= 0 && quiet >= 0) dup2(quiet, STDERR_FILENO);
    std::unique_ptr<AudioBackend> audio = OpenAlAudioBackend::Open();
    std::fflush(stderr);
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    if (quiet >= 0) close(quiet);
    return audio;
}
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
    if (auto audio = OpenSound(o.log))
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
    // Escape or a gamepad's Start pauses; the pause panel's quit ends the run, saving on the way out.
    Node* pauseNode = scene.CreateNode("PauseMenu");
    pauseNode->KeepAcrossReloads();
    Subscription menuQuits = pauseNode->AddComponent<PauseMenu>()->onQuit.Subscribe([&] { quit = true; });

    InputState& input = scene.Service<InputState>();
    NoticeBanner notices(std::chrono::steady_clock::now());
    RunStats stats;
    float dt = 1.0f / 120.0f;
    bool ended = false;      // --seconds or --screenshot-stage ended the run
    bool shotMissed = false; // time ran out before the tutorial showed the stage for the picture
    while (!quit && !StopRequested()) {
        if (!frontend.PumpEvents(input)) break;
        scene.StepFrame(std::clamp(dt, 0.0f, MAX_FRAME));
        notices.Draw(frontend.Overlay(), window.PixelSize(), std::chrono::steady_clock::now());
        frontend.Render(&scene);
        const bool stageShown = o.screenshotStage && ShowsTutorialStage(*o.screenshotStage);
        if (stageShown || (o.seconds && scene.Time() >= *o.seconds)) {
            ended = true;
            if (o.screenshotStage && !stageShown) {
                std::fprintf(stderr,
                             "marquee: --screenshot-stage: the tutorial did not show stage %d within %g game "
                             "seconds; no picture\n",
                             *o.screenshotStage, *o.seconds);
                shotMissed = true;
            } else if (!o.screenshot.empty()) {
                std::string error;
                if (!frontend.SaveScreenshot(o.screenshot, error)) {
                    std::fprintf(stderr, "marquee: --screenshot: cannot write %s: %s\n", o.screenshot.c_str(),
                                 error.c_str());
                    EndAndSave(scene);
                    return 1;
                }
            }
            break;
        }
        dt = frontend.Present();
    }
    stats.stopped = !ended;
    stats.progressSaved = EndAndSave(scene, paused); // a window that was closed has paused already
    stats.gameSeconds = scene.Time();
    stats.frames = scene.GetClock().frameCount;
    stats.realSeconds = scene.GetClock().realTime;
    std::printf("%s\n", Summary(scene, stats, o.log).c_str());
    if (std::string bot = AutoplaySummary(scene); !bot.empty()) std::printf("%s\n", bot.c_str());
    if (!o.report.empty() && !WriteReport(o.report, scene, stats)) return 1;
    return stats.progressSaved && !shotMissed ? 0 : 1;
}

} // namespace mq
