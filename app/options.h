#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/level_list.h"

namespace mq {

// The command line of the marquee executable.
struct Options {
    bool headless = false;
    bool autoplay = false;
    std::optional<double> seconds;
    std::string dataDir;
    std::string dataRoot; // always set after parsing
    int level = 0;
    uint64_t seed = 1;
    double dt = 1.0 / 120.0;
    double dtJitter = 0; // headless steps last dt times 1 - dtJitter to 1 + dtJitter
    std::string screenshot;
    std::optional<int> screenshotStage; // the picture waits for this tutorial stage instead
    int windowWidth = 1280, windowHeight = 720;
    bool log = false;
    std::string report;
    std::vector<LevelEntry> levels; // what the bootstrap scene lists
};

// Parses argv. Returns an exit code when the program should stop at once (help: 0, bad
// arguments: 2, with the reason on standard error).
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

// $XDG_DATA_HOME/marquee, else ~/.local/share/marquee, else ./marquee-data.
std::string DefaultDataDir();

// Tries the --screenshot and --report files before the run, so it does not end in a write that
// was never possible; false, with the reason on standard error, when one cannot be written.
bool CheckOutputFiles(const Options& o);

// Why a file cannot be written at `path`, or empty when it can. Leaves no file behind that was
// not there before.
std::string CannotWriteFile(const std::string& path);

} // namespace mq
