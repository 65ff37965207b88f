#pragma once
// Runs the real executable, as a player's machine would.
#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "../engine/store_temp_dir.h"

namespace mq::test {

struct RunResult {
    std::string out; // standard output and standard error together
    int code = -1;
    bool Says(const std::string& part) const { return out.find(part) != std::string::npos; }
};

inline const std::string MARQUEE = std::string(MARQUEE_BIN_DIR) + "/app/marquee";

inline RunResult RunMarquee(const std::string& args) {
    std::string cmd = MARQUEE + " " + args + " 2>&1";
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

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    FILE* f = std::fopen(path.c_str(), "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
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

} // namespace mq::test
