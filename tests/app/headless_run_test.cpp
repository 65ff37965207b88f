// Runs the real executable headless, as a player's machine without a display would.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
struct RunResult {
    std::string out;
    int code;
};

RunResult RunMarquee(const std::string& args) {
    std::string cmd = std::string(MARQUEE_BIN_DIR) + "/app/marquee " + args + " 2>&1";
    RunResult r{"", -1};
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

std::filesystem::path TempDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() /
               (std::string("marquee-run-") + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir;
}
} // namespace

TEST(HeadlessRun, PrintsStatusEveryTenSecondsAndSummary) {
    auto dir = TempDir("status");
    RunResult r = RunMarquee("--headless --seconds 30 --data-dir " + dir.string() + " --report " +
                             (dir / "report.json").string());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("t=10.0s"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("t=30.0s"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Finished: 30.0 game seconds in 3600 frames"), std::string::npos) << r.out;
    EXPECT_TRUE(std::filesystem::exists(dir / "report.json"));
    std::filesystem::remove_all(dir);
}

TEST(HeadlessRun, BadArgumentsAndBadDataExitWithTwo) {
    EXPECT_EQ(RunMarquee("--headless --window 12").code, 2);
    EXPECT_EQ(RunMarquee("--headless --no-such-option").code, 2);
    EXPECT_EQ(RunMarquee("--headless --screenshot x.png").code, 2);

    auto dir = TempDir("baddata");
    std::filesystem::create_directories(dir / "scenes");
    FILE* f = std::fopen((dir / "scenes/Main.json").c_str(), "w");
    std::fputs(R"({"children": [{"components": [{"type": "NoSuchThing"}]}]})", f);
    std::fclose(f);
    RunResult r = RunMarquee("--headless --seconds 1 --data-root " + dir.string() + " --data-dir " +
                             (dir / "save").string());
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("Main.json: at children/0/components/0: expected a known component type"),
              std::string::npos)
        << r.out;
    std::filesystem::remove_all(dir);
}

TEST(HeadlessRun, BootstrapSceneWithoutAGameManagerExitsWithTwo) {
    const char* scenes[] = {
        R"({"name": "Main"})",
        R"({"name": "Main", "children": [{"name": "Managers", "components": [{"type": "ObjectPool"}]}]})",
    };
    for (const char* scene : scenes) {
        auto dir = TempDir("nomanager");
        std::filesystem::create_directories(dir / "scenes");
        FILE* f = std::fopen((dir / "scenes/Main.json").c_str(), "w");
        std::fputs(scene, f);
        std::fclose(f);
        RunResult r = RunMarquee("--headless --seconds 1 --data-root " + dir.string() + " --data-dir " +
                                 (dir / "save").string());
        EXPECT_EQ(r.code, 2) << scene << "\n" << r.out;
        EXPECT_NE(r.out.find("Main.json: at (root): expected a GameManager"), std::string::npos) << r.out;
        std::filesystem::remove_all(dir);
    }
}

TEST(HeadlessRun, StoreThatCannotBeWrittenIsSaidAtOnceAndProgressGoesToAFreshOne) {
    auto dir = TempDir("unwritable");
    RunResult first = RunMarquee("--headless --seconds 1 --data-dir " + dir.string());
    ASSERT_EQ(first.code, 0) << first.out;
    const auto file = dir / "prefs.sqlite3";
    {
        // A newer format's header: readable, but not to be written by this one.
        std::fstream header(file, std::ios::in | std::ios::out | std::ios::binary);
        header.seekp(18);
        header.put(3);
    }
    RunResult r = RunMarquee("--headless --seconds 1 --data-dir " + dir.string());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("marquee: saved progress: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("cannot be written"), std::string::npos) << r.out;
    EXPECT_TRUE(std::filesystem::exists(dir / "prefs.sqlite3.corrupt"));
    RunResult again = RunMarquee("--headless --seconds 1 --data-dir " + dir.string());
    EXPECT_EQ(again.out.find("marquee: saved progress: "), std::string::npos) << again.out;
    std::filesystem::remove_all(dir);
}
