// The marquee executable: loads the authored data, then runs the game in a window or
// headless at a fixed step.
#include <cstdio>
#include <cstdlib>

#include "app/headless_run.h"
#include "app/options.h"
#include "app/run_loop.h"
#include "app/save_folder.h"
#include "app/window_run.h"
#include "engine/core/log.h"
#include "engine/frontend/frontend.h"
#include "engine/library/library.h"
#include "engine/platform/platform.h"
#include "engine/store/pref_store.h"
#include "engine/ui/player_notice.h"
#include "engine/ui/ui_system.h"
#include "game/bot/auto_player.h"
#include "game/level/bootstrap_check.h"

using namespace mq;

namespace {
bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
}

// The bot takes the stick. Without a window it plays on a screen of the window's size, so the
// interface is laid out as a player would see it.
void StartAutoplay(Scene& scene, const Options& o) {
    if (o.headless) scene.Service<UiSystem>().SetScreenSize({o.windowWidth, o.windowHeight});
    scene.CreateNode("Autoplay")->AddComponent<AutoPlayer>();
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

    InstallStopSignals();
    DataLibrary data(o.dataRoot);
    PrefStore prefs = PrefStore::Open(o.dataDir);
    if (std::string problem = SaveFolderProblem(o.dataDir, prefs); !problem.empty())
        PostNotice("Progress can't be saved: " + problem);
    if (!CheckOutputFiles(o)) return 2;

    Scene scene;
    scene.SetFixedStep(static_cast<float>(o.dt));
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
        const Node& main = data.Template(BOOTSTRAP_SCENE);
        RequireGameManager(main, (data.Root() / (std::string(BOOTSTRAP_SCENE + 1) + ".json")).string());
        scene.SetReloadHandler([&main, &o](Scene& s) {
            s.Instantiate(main);
            if (o.autoplay) StartAutoplay(s, o);
        });
        scene.Instantiate(main);
        if (o.autoplay) StartAutoplay(scene, o);
    } catch (const LoadError& e) {
        std::fprintf(stderr, "marquee: cannot load the game data: %s\n", e.what());
        return 2;
    }
    if (frontend) return RunWindow(scene, o, *frontend);
    return RunHeadless(scene, o);
}
