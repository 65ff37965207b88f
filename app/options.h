#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace mq {

// The command line of the marquee executable.
struct Options {
    bool headless = false;
    bool autoplay = false;
    std::optional<double> seconds;
    std::string dataDir;
    std::string dataRoot;
    int level = 0;
    uint64_t seed = 1;
    float dt = 1.0f / 120.0f;
    std::string screenshot;
    int windowWidth = 1280, windowHeight = 720;
    bool log = false;
    std::string report;
};

// Parses argv. Returns an exit code when the program should stop at once (help: 0, bad
// arguments: 2).
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

// $XDG_DATA_HOME/marquee, else ~/.local/share/marquee, else ./marquee-data.
std::string DefaultDataDir();

} // namespace mq
