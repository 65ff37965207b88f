#pragma once
// Runs the real executable, as a player's machine would.
#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "../engine/store_temp_dir.h"
#include "engine/library/library.h"

namespace mq::test {

struct RunResult {
    std::string out; // standard output and standard error together
    int code = -1;
    bool Says(const std::string& part) const { return out.find(part) != std::string::npos; }
};

inline const std::string MARQUEE = std::string(MARQUEE_BIN_DIR) + "/app/marquee";

// Runs a shell command line, with its standard error in its output.
inline RunResult RunCommand(const std::string& line) {
    std::string cmd = line + " 2>&1";
    RunResult r;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0)
        r.out.append(buf.data(), n);
    int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline RunResult RunMarquee(const std::string& args) {
    return RunCommand(MARQUEE + " " + args);
}

// In a window on a virtual display of 1280x720, drawn by the software GL driver. That driver is
// unloaded before a leak check could name what it keeps, so leak checking is off for the run.
inline RunResult RunMarqueeInWindow(const std::string& args) {
    return RunCommand(
        "LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24' " +
        MARQUEE + " " + args);
}

inline nlohmann::json ReadJsonFile(const std::filesystem::path& path) {
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return nullptr;
    std::string text;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), f)) > 0)
        text.append(buf.data(), n);
    std::fclose(f);
    return nlohmann::json::parse(text, nullptr, false);
}

// The number of the level `name` in the bootstrap scene's list, as --level takes it; -1 when
// the list does not hold it.
inline int LevelIndexOf(const std::string& name) {
    nlohmann::json main = ReadJsonFile(DataLibrary::DefaultRoot() / "scenes/Main.json");
    std::vector<const nlohmann::json*> open{&main};
    while (!open.empty()) {
        const nlohmann::json& node = *open.back();
        open.pop_back();
        if (!node.is_object()) continue;
        for (const nlohmann::json& c : node.value("components", nlohmann::json::array()))
            if (c.is_object() && c.value("type", "") == "GameManager") {
                const nlohmann::json levels = c.value("levels", nlohmann::json::array());
                for (size_t i = 0; i < levels.size(); ++i)
                    if (levels[i].is_string() &&
                        levels[i].get<std::string>().starts_with("$levels/" + name + ":"))
                        return static_cast<int>(i);
            }
        if (auto children = node.find("children"); children != node.end() && children->is_array())
            for (const nlohmann::json& child : *children)
                open.push_back(&child);
    }
    return -1;
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    FILE* f = std::fopen(path.c_str(), "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
}

} // namespace mq::test
