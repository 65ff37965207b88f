#include "app/options.h"

#include <cstdio>
#include <cstdlib>

#include <CLI/CLI.hpp>

namespace mq {

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/marquee";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/marquee";
    return "marquee-data";
}

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App app{"Marquee: run a cinema. Without a display the game runs headless."};
    app.add_flag("--headless", o.headless, "No window and no audio device; fixed step, as fast as possible");
    app.add_option("--seconds", o.seconds, "Stop after this many seconds of game time, saving as on pause")
        ->check(CLI::PositiveNumber);
    app.add_flag("--autoplay", o.autoplay, "A bot plays through the joystick, as a person would");
    app.add_option("--data-dir", o.dataDir, "Where prefs.sqlite3 (the saved game) lives");
    app.add_option("--data-root", o.dataRoot, "The authored data folder (default: the installed data/)");
    app.add_option("--level", o.level, "Level index")->check(CLI::NonNegativeNumber);
    app.add_option("--seed", o.seed, "Random seed");
    app.add_option("--dt", o.dt, "Fixed step in seconds for headless runs")->check(CLI::Range(0.0005, 0.25));
    app.add_option("--screenshot", o.screenshot, "Write the window as PNG at the end (with --seconds)");
    std::string window;
    app.add_option("--window", window, "Window size as WxH, e.g. 1280x720");
    app.add_flag("--log", o.log, "Write the log to standard error");
    app.add_option("--report", o.report, "Write a JSON summary of the run to this file");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }
    if (!window.empty()) {
        int w = 0, h = 0;
        char x = 0;
        if (std::sscanf(window.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w < 64 ||
            h < 64 || w > 16384 || h > 16384) {
            std::fprintf(stderr, "--window: expected WxH such as 1280x720, got \"%s\"\n", window.c_str());
            return 2;
        }
        o.windowWidth = w;
        o.windowHeight = h;
    }
    if (!o.screenshot.empty() && !o.seconds) {
        std::fprintf(stderr, "--screenshot needs --seconds: the picture is taken when the run ends\n");
        return 2;
    }
    if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
    return std::nullopt;
}

} // namespace mq
