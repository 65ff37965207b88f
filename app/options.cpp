/*
 * Turns the command line into a checked Options, or into an exit code when the program should
 * stop. CLI11 only splits the arguments: values with a range are taken as text, then parsed and
 * checked here, so that each refusal can say what the option accepts. The data root is settled
 * first, because both the help text and the check of the level number need the level list read
 * from it. CheckOutputFiles is a separate step for the caller, since it touches the disk at the
 * output paths.
 */
#include "app/options.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>

#include <CLI/CLI.hpp>

#include "engine/library/library.h"
#include "game/core/tutorial_progress.h"

namespace mq {
namespace {
// Even at the smallest step this is 2e12 steps, which a 64-bit count holds easily.
constexpr double MAX_SECONDS = 1e9;
constexpr double MIN_DT = 0.0005, MAX_DT = 0.25;
// Staying below 1 keeps each jittered step above zero: at 0.9 the shortest is a tenth of the step,
// so game time always advances.
constexpr double MAX_JITTER = 0.9;

// Accepts the text only if the number uses up all of it: "12x", " 12" and "+12" are refused, and
// so is a value too large for T. For an unsigned T a minus sign is refused too, rather than
// wrapping round.
template <class T>
std::optional<T> ParseWhole(const std::string& text) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Takes the whole text or nothing, like ParseWhole. from_chars also reads "inf" and "nan", and a
// NaN would slip through range checks written as comparisons, hence the isfinite test.
std::optional<double> ParseNumber(const std::string& text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Returns the exit code for bad arguments, so a caller can print the reason and leave in one
// statement.
int Refuse(const char* option, const std::string& accepts, const std::string& given) {
    std::fprintf(stderr, "marquee: %s: %s, not \"%s\"\n", option, accepts.c_str(), given.c_str());
    return 2;
}

std::string LevelsFooter(const std::vector<LevelEntry>& levels) {
    if (levels.empty()) return "Levels: none found (the bootstrap scene could not be read).";
    std::string text = "Levels (--level N), as the bootstrap scene lists them:\n";
    for (const LevelEntry& l : levels)
        text += "  " + std::to_string(l.index) + "  " + l.name + "  (" + l.templateName + ".json)\n";
    text += "Level 0, the default, is the game; the others are test levels.";
    return text;
}

std::string LevelRange(const std::vector<LevelEntry>& levels) {
    // Besides giving a vaguer text, this keeps size() - 1 from wrapping round on an empty list.
    if (levels.empty()) return "a level number";
    return "a level number from 0 to " + std::to_string(levels.size() - 1) + " (" + DescribeLevels(levels) +
           ")";
}
} // namespace

// A variable that is set but empty counts as unset and falls through to the next choice.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/marquee";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/marquee";
    return "marquee-data";
}

std::string CannotWriteFile(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return "it is a folder";
    // Must be asked before the open, because append mode creates a missing file; the answer
    // decides whether the file is removed again below.
    bool existed = std::filesystem::exists(path, ec);
    // Appending leaves a file that is there as it is.
    FILE* f = std::fopen(path.c_str(), "a");
    // errno is read straight after fopen, before another call can change it.
    if (!f) return std::strerror(errno);
    std::fclose(f);
    if (!existed) std::filesystem::remove(path, ec);
    return "";
}

bool CheckOutputFiles(const Options& o) {
    for (auto [option, path] : {std::pair{"--screenshot", &o.screenshot}, std::pair{"--report", &o.report}}) {
        // An empty path means the option was not given.
        if (path->empty()) continue;
        if (std::string why = CannotWriteFile(*path); !why.empty()) {
            std::fprintf(stderr, "marquee: %s: cannot write %s: %s\n", option, path->c_str(), why.c_str());
            return false;
        }
    }
    return true;
}

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App app{"Marquee: run a cinema. Without a display the game runs headless."};
    // Removes the library's own help flag, which would print and leave during parsing, before the
    // levels for the footer are known. The plain flag below only records the request.
    app.set_help_flag();
    bool help = false;
    // Empty after parsing means not given, which leaves the default in Options untouched.
    std::string seconds, level, seed, dt, jitter, window, stage;
    app.add_flag("-h,--help", help, "Print this help and the levels, then exit");
    app.add_flag("--headless", o.headless,
                 "No window and no audio device; at real-time pace, or as fast as possible with --seconds");
    app.add_option("--seconds", seconds, "Stop after this many seconds of game time, saving as on pause")
        ->type_name("S");
    app.add_flag("--autoplay", o.autoplay, "A bot plays through the joystick, as a person would");
    app.add_option("--data-dir", o.dataDir, "Where prefs.sqlite3 (the saved game) lives")->type_name("DIR");
    app.add_option("--data-root", o.dataRoot, "The authored data folder (default: the installed data/)")
        ->type_name("DIR");
    app.add_option("--level", level, "The level to play, by number (see below; default 0)")->type_name("N");
    app.add_option("--seed", seed, "Random seed, a whole number from 0 (default 1)")->type_name("N");
    app.add_option("--dt", dt, "Fixed step in seconds for headless runs (default 1/120)")->type_name("S");
    app.add_option("--dt-jitter", jitter,
                   "Uneven headless steps: each lasts --dt times a random factor from 1-F to 1+F, drawn "
                   "from --seed (0 to 0.9; default 0)")
        ->type_name("F");
    app.add_option("--screenshot", o.screenshot,
                   "Write the window as PNG at the end (with --seconds or --screenshot-stage)")
        ->type_name("FILE");
    app.add_option("--screenshot-stage", stage,
                   "Take the --screenshot picture, and end the run, once the tutorial has started stage "
                   "N and the camera is back on the player (20: the tutorial is over)")
        ->type_name("N");
    app.add_option("--window", window, "Window size as WxH, e.g. 1280x720")->type_name("WxH");
    app.add_flag("--log", o.log, "Write the log to standard error");
    app.add_option("--report", o.report, "Write a JSON summary of the run to this file")->type_name("FILE");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // exit prints the library's message; its various error codes are folded into 2.
        return app.exit(e) == 0 ? 0 : 2;
    }
    if (o.dataRoot.empty()) o.dataRoot = DataLibrary::DefaultRoot().string();
    // Needs dataRoot filled in, and has to come before the help text and the --level check, which
    // both use the list.
    o.levels = ReadLevelList(o.dataRoot);
    if (help) {
        app.footer(LevelsFooter(o.levels));
        std::printf("%s", app.help().c_str());
        return 0;
    }

    if (!seconds.empty()) {
        std::optional<double> s = ParseNumber(seconds);
        if (!s || *s <= 0 || *s > MAX_SECONDS)
            return Refuse("--seconds", "a number of seconds above 0, up to 1000000000", seconds);
        o.seconds = *s;
    }
    if (!level.empty()) {
        std::optional<int> l = ParseWhole<int>(level);
        // With three levels, 0 to 2 pass. When the list is empty the upper bound is unknown, so
        // any number from 0 is let through and the load of the game data decides.
        if (!l || *l < 0 || (!o.levels.empty() && *l >= static_cast<int>(o.levels.size())))
            return Refuse("--level", LevelRange(o.levels), level);
        o.level = *l;
    }
    if (!seed.empty()) {
        std::optional<uint64_t> s = ParseWhole<uint64_t>(seed);
        if (!s)
            return Refuse("--seed",
                          "a whole number from 0 to " + std::to_string(std::numeric_limits<uint64_t>::max()),
                          seed);
        o.seed = *s;
    }
    if (!dt.empty()) {
        std::optional<double> d = ParseNumber(dt);
        if (!d || *d < MIN_DT || *d > MAX_DT)
            return Refuse("--dt", "a step in seconds from 0.0005 to 0.25", dt);
        o.dt = *d;
    }
    if (!jitter.empty()) {
        std::optional<double> j = ParseNumber(jitter);
        if (!j || *j < 0 || *j > MAX_JITTER) return Refuse("--dt-jitter", "a fraction from 0 to 0.9", jitter);
        o.dtJitter = *j;
    }
    if (!window.empty()) {
        int w = 0, h = 0;
        char x = 0, extra = 0;
        // The fourth conversion is there to fail: "1280x720" fills three values, while "1280x720p"
        // fills four and is refused. The size limits are tested only once both numbers have been
        // read.
        if (std::sscanf(window.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') ||
            w < 64 || h < 64 || w > 16384 || h > 16384)
            return Refuse("--window", "a size as WxH from 64x64 to 16384x16384, such as 1280x720", window);
        o.windowWidth = w;
        o.windowHeight = h;
    }
    if (!stage.empty()) {
        std::optional<int> s = ParseWhole<int>(stage);
        // STAGE_COUNT itself is allowed, one past the last stage, because it stands for the
        // finished tutorial.
        if (!s || *s < 0 || *s > TutorialProgress::STAGE_COUNT)
            return Refuse("--screenshot-stage",
                          "a tutorial stage from 0 to " + std::to_string(TutorialProgress::STAGE_COUNT) +
                              " (" + std::to_string(TutorialProgress::STAGE_COUNT) +
                              ": the tutorial is over)",
                          stage);
        // Without a file for the picture, the stage would have nothing to do.
        if (o.screenshot.empty()) {
            std::fprintf(stderr,
                         "marquee: --screenshot-stage needs --screenshot, the file for the picture\n");
            return 2;
        }
        o.screenshotStage = *s;
    }
    // Comes after both options are parsed, since either one gives the run an end at which to take
    // the picture.
    if (!o.screenshot.empty() && !o.seconds && !o.screenshotStage) {
        std::fprintf(stderr, "marquee: --screenshot needs --seconds or --screenshot-stage: the picture is "
                             "taken when the run ends\n");
        return 2;
    }
    if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
    return std::nullopt;
}

} // namespace mq
