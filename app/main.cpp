// The marquee executable: loads the authored data, then runs the game in a window or
// headless at a fixed step.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/options.h"
#include "app/run_loop.h"
#include "app/window_run.h"
#include "engine/core/log.h"
#include "engine/frontend/frontend.h"
#include "engine/library/library.h"
#include "engine/platform/platform.h"
#include "engine/store/pref_store.h"

using namespace mq;

namespace {
constexpr double STATUS_EVERY = 10.0; // game seconds between status lines

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
}

int RunHeadless(Scene& scene, const Options& o) {
    RunStats stats;
    auto start = std::chrono::steady_clock::now();
    double nextStatus = STATUS_EVERY;
    double limit = o.seconds.value_or(0);
    while (!StopRequested() && (!o.seconds || scene.Time() + o.dt * 0.5 < limit)) {
        scene.StepFrame(o.dt);
        if (scene.Time() + 1e-9 >= nextStatus) {
            std::printf("%s\n", StatusLine(scene).c_str());
            std::fflush(stdout);
            nextStatus += STATUS_EVERY;
        }
    }
    // The end of a run counts as the application pausing, so progress is saved.
    scene.SetPaused(true);
    stats.gameSeconds = scene.Time();
    stats.frames = scene.GetClock().frameCount;
    stats.realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("Finished: %.1f game seconds in %lld frames, %.2f s real (%s)\n", stats.gameSeconds,
                static_cast<long long>(stats.frames), stats.realSeconds,
                StopRequested() ? "stopped" : "done");
    if (!o.report.empty() && !WriteReport(o.report, scene, stats)) return 1;
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    Options o;
    if (auto code = ParseOptions(argc, argv, o)) return *code;
    Log::SetEnabled(o.log);

    if (!o.headless && !HasDisplay()) {
        std::printf("No display found: running headless.\n");
        o.headless = true;
    }
    std::unique_ptr<Frontend> frontend;
    if (!o.headless) {
        frontend = OpenWindow(o);
        if (!frontend) o.headless = true;
    }
    if (o.headless && !o.screenshot.empty()) {
        std::fprintf(stderr, "marquee: --screenshot needs a window, and there is none\n");
        return 2;
    }
    if (o.autoplay) std::printf("--autoplay: the bot comes with the playable level; running without it.\n");

    InstallStopSignals();
    DataLibrary data(o.dataRoot.empty() ? DataLibrary::DefaultRoot() : std::filesystem::path(o.dataRoot));
    PrefStore prefs = PrefStore::Open(o.dataDir);

    Scene scene;
    scene.SetFixedStep(o.dt);
    scene.GetRandom().Seed(o.seed);
    Platform& platform = scene.Service<Platform>();
    platform.data = &data;
    platform.prefs = &prefs;
    platform.levelIndex = o.level;
    platform.headless = o.headless;
    platform.autoplay = o.autoplay;
    platform.keepLog = o.log;

    try {
        // Templates are loaded before the scene takes anything, so bad data stops the run
        // before the game starts.
        const Node& main = data.Template("$scenes/Main");
        scene.SetReloadHandler([&main](Scene& s) { s.Instantiate(main); });
        scene.Instantiate(main);
    } catch (const LoadError& e) {
        std::fprintf(stderr, "marquee: cannot load the game data: %s\n", e.what());
        return 2;
    }
    if (frontend) return RunWindow(scene, o, *frontend);
    return RunHeadless(scene, o);
}
