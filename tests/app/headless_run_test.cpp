// Runs the real executable headless, as a player's machine without a display would.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "engine/store/pref_store.h"
#include "game/core/save/save_manager.h"
#include "run_marquee.h"

using namespace mq::test;

TEST(HeadlessRun, StatusLinesAndSummaryTellTheGame) {
    TempDir dir;
    RunResult r = RunMarquee("--headless --seconds 30 --level 1 --data-dir " + dir.Path().string());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(r.Says("10.0 s: cash 0, ")) << r.out;
    EXPECT_TRUE(r.Says("\n30.0 s: cash 0, ")) << r.out;
    EXPECT_TRUE(r.Says("Finished after 30.0 game seconds (done), progress saved: cash 0, ")) << r.out;
    EXPECT_TRUE(r.Says(", workers 0\n")) << r.out;
    // The engine's own figures are for --log.
    EXPECT_FALSE(r.Says("nodes")) << r.out;
    EXPECT_FALSE(r.Says("routines")) << r.out;

    RunResult logged = RunMarquee("--headless --seconds 10 --log --data-dir " + dir.Path().string());
    EXPECT_EQ(logged.code, 0) << logged.out;
    EXPECT_TRUE(logged.Says(", workers 0")) << logged.out;
    EXPECT_TRUE(logged.Says(" (frames 1200, nodes ")) << logged.out;
}

TEST(HeadlessRun, ReportHoldsTheGameAndExactTime) {
    TempDir dir;
    auto report = dir.Path() / "report.json";
    RunResult r = RunMarquee("--headless --seconds 60 --level 1 --data-dir " +
                             (dir.Path() / "save").string() + " --report " + report.string());
    ASSERT_EQ(r.code, 0) << r.out;
    nlohmann::json doc = ReadJsonFile(report);
    ASSERT_TRUE(doc.is_object()) << r.out;
    // 7,200 steps of 1/120 s, counted as whole steps.
    EXPECT_EQ(doc["gameTime"].get<double>(), 60.0);
    EXPECT_EQ(doc["frames"], 7200);
    EXPECT_EQ(doc["progressSaved"], true);
    const nlohmann::json& game = doc["game"];
    EXPECT_EQ(game["cash"], 0);
    EXPECT_EQ(game["level"]["index"], 1);
    EXPECT_EQ(game["level"]["name"], "Sandbox");
    EXPECT_EQ(game["characters"], 1); // the player
    EXPECT_EQ(game["workers"], 0);
}

// Uneven steps, as a loaded machine's frames come, still add up to the game time asked for; the
// same seed gives the same steps.
TEST(HeadlessRun, JitteredStepsMakeUpTheSecondsAskedFor) {
    TempDir dir;
    auto run = [&](const std::string& args) {
        auto report = dir.Path() / "report.json";
        RunResult r = RunMarquee("--headless --seconds 30 --level 1 --dt 0.05 " + args + " --data-dir " +
                                 (dir.Path() / "save").string() + " --report " + report.string());
        EXPECT_EQ(r.code, 0) << r.out;
        // A status line as each tenth second passes, the last at 30.0 s.
        size_t lines = 0;
        for (size_t at = r.out.find(" s: cash 0, "); at != std::string::npos;
             at = r.out.find(" s: cash 0, ", at + 1))
            ++lines;
        EXPECT_EQ(lines, 3u) << r.out;
        EXPECT_TRUE(r.Says("\n30.0 s: cash 0, ")) << r.out;
        EXPECT_TRUE(r.Says("Finished after 30.0 game seconds (done), progress saved")) << r.out;
        return ReadJsonFile(report);
    };
    nlohmann::json even = run("");
    ASSERT_TRUE(even.is_object());
    EXPECT_EQ(even["frames"], 600);
    // Steps of 0.005 to 0.095 s: between 316 and 6,000 of them, and not the even 600 every time.
    bool uneven = false;
    for (const char* seed : {"7", "8", "9"}) {
        nlohmann::json doc = run(std::string("--dt-jitter 0.9 --seed ") + seed);
        ASSERT_TRUE(doc.is_object()) << seed;
        EXPECT_NEAR(doc["gameTime"].get<double>(), 30.0, 1e-6) << seed;
        const int64_t frames = doc["frames"].get<int64_t>();
        EXPECT_GT(frames, 316) << seed;
        EXPECT_LT(frames, 6000) << seed;
        uneven |= frames != 600;
        if (seed == std::string("7")) {
            EXPECT_EQ(run("--dt-jitter 0.9 --seed 7")["frames"], frames) << "the same seed, the same steps";
        }
    }
    EXPECT_TRUE(uneven);
}

// Without --seconds the game keeps real-time pace until it is told to stop, and the stop saves.
TEST(HeadlessRun, WithoutSecondsRunsAtRealPaceUntilInterrupted) {
    TempDir dir;
    std::string out = (dir.Path() / "out.txt").string();
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int file = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(file, 1);
        dup2(file, 2);
        execl(MARQUEE.c_str(), MARQUEE.c_str(), "--headless", "--data-dir", (dir.Path() / "save").c_str(),
              (char*)nullptr);
        _exit(127);
    }
    auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    kill(pid, SIGINT);
    int status = 0;
    waitpid(pid, &status, 0);
    double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    std::string text;
    {
        FILE* f = std::fopen(out.c_str(), "r");
        ASSERT_NE(f, nullptr);
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            text.append(buf, n);
        std::fclose(f);
    }
    double game = -1;
    size_t at = text.find("Finished after ");
    ASSERT_NE(at, std::string::npos) << text;
    std::sscanf(text.c_str() + at, "Finished after %lf", &game);
    // At full speed 1.5 s would have been thousands of game seconds and many status lines.
    EXPECT_GT(game, 0.2) << text;
    EXPECT_LE(game, real + 0.5) << text;
    EXPECT_TRUE(text.find("(stopped), progress saved") != std::string::npos) << text;
    EXPECT_EQ(text.find(" s: cash"), std::string::npos) << "a status line before 10 s of real time:\n"
                                                        << text;
}

TEST(HeadlessRun, BadDataExitsWithTwo) {
    TempDir dir;
    WriteText(dir.Path() / "scenes/Main.json",
              R"({"children": [{"components": [{"type": "NoSuchThing"}]}]})");
    RunResult r = RunMarquee("--headless --seconds 1 --data-root " + dir.Path().string() + " --data-dir " +
                             (dir.Path() / "save").string());
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.Says("Main.json: at children/0/components/0: expected a known component type")) << r.out;
}

// A save folder that cannot hold the game is said at once, and the run does not end as a success.
TEST(HeadlessRun, UnsavableFolderIsToldAndFails) {
    TempDir dir;
    WriteText(dir.Path() / "file", "not a folder");
    struct Case {
        std::string folder;
        std::string says;
    };
    std::vector<Case> cases = {
        {"/proc/marquee-x", "Progress can't be saved: /proc/marquee-x cannot be created"},
        {"/dev/null", "Progress can't be saved: /dev/null is not a folder"},
        {(dir.Path() / "file").string(),
         "Progress can't be saved: " + (dir.Path() / "file").string() + " is not a folder"},
    };
    if (geteuid() != 0) { // root writes anywhere
        std::filesystem::create_directories(dir.Path() / "locked");
        std::filesystem::permissions(dir.Path() / "locked",
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        cases.push_back({(dir.Path() / "locked").string(),
                         "Progress can't be saved: " + (dir.Path() / "locked").string() + " is read-only"});
    }
    for (const Case& c : cases) {
        RunResult r = RunMarquee("--headless --seconds 1 --data-dir " + c.folder);
        EXPECT_EQ(r.code, 1) << c.folder << "\n" << r.out;
        EXPECT_TRUE(r.Says("marquee: " + c.says + "\n")) << r.out;
        EXPECT_TRUE(r.Says("progress NOT saved")) << r.out;
        // Said once, not at every save.
        EXPECT_EQ(r.out.find(c.says), r.out.rfind(c.says)) << r.out;
    }
    std::error_code ignored; // lets the folder be cleaned up
    std::filesystem::permissions(dir.Path() / "locked", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ignored);
}

// A damaged save is set aside with a word to the player, and the new game is saved.
TEST(HeadlessRun, DamagedSavesAreTold) {
    TempDir dir;
    WriteText(dir.Path() / "file/prefs.sqlite3", std::string(4096, 'x'));
    RunResult file = RunMarquee("--headless --seconds 1 --data-dir " + (dir.Path() / "file").string());
    EXPECT_EQ(file.code, 0) << file.out;
    EXPECT_TRUE(file.Says("marquee: The saved game was damaged: it is kept as " +
                          (dir.Path() / "file/prefs.sqlite3.corrupt").string() + " and a new game starts\n"))
        << file.out;
    EXPECT_TRUE(file.Says("progress saved")) << file.out;

    {
        mq::PrefStore store = mq::PrefStore::Open(dir.Path() / "document");
        store.SetString(mq::SaveManager::GetKey(1), "{\"not\": a level");
        ASSERT_TRUE(store.Flush());
    }
    RunResult document =
        RunMarquee("--headless --seconds 1 --level 1 --data-dir " + (dir.Path() / "document").string());
    EXPECT_EQ(document.code, 0) << document.out;
    EXPECT_TRUE(document.Says("marquee: The saved game of level 1 could not be read: it is kept aside and "
                              "the level starts afresh\n"))
        << document.out;
}

// A bootstrap scene without a game manager would run an empty scene for the whole run.
TEST(HeadlessRun, BootstrapSceneWithoutAGameManagerExitsWithTwo) {
    const char* scenes[] = {
        R"({"name": "Main"})",
        R"({"name": "Main", "children": [{"name": "Managers", "components": [{"type": "ObjectPool"}]}]})",
    };
    for (const char* scene : scenes) {
        TempDir dir;
        WriteText(dir.Path() / "scenes/Main.json", scene);
        RunResult r = RunMarquee("--headless --seconds 1 --data-root " + dir.Path().string() +
                                 " --data-dir " + (dir.Path() / "save").string());
        EXPECT_EQ(r.code, 2) << scene << "\n" << r.out;
        EXPECT_TRUE(r.Says("Main.json: at (root): expected a GameManager")) << r.out;
    }
}

// A store whose file may be read but not written is said at once; its progress, and the run's,
// go to a fresh store beside the kept file.
TEST(HeadlessRun, StoreThatCannotBeWrittenIsToldAndProgressGoesToAFreshOne) {
    TempDir dir;
    RunResult first = RunMarquee("--headless --seconds 1 --data-dir " + dir.Path().string());
    ASSERT_EQ(first.code, 0) << first.out;
    const auto file = dir.Path() / "prefs.sqlite3";
    {
        // A newer format's header: readable, but not to be written by this one.
        std::fstream header(file, std::ios::in | std::ios::out | std::ios::binary);
        header.seekp(18);
        header.put(3);
    }
    RunResult r = RunMarquee("--headless --seconds 1 --data-dir " + dir.Path().string());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(r.Says("marquee: The saved game cannot be written where it is: it is kept as " +
                       file.string() + ".corrupt and saving goes on in a new file\n"))
        << r.out;
    EXPECT_TRUE(r.Says("progress saved")) << r.out;
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "prefs.sqlite3.corrupt"));
    RunResult again = RunMarquee("--headless --seconds 1 --data-dir " + dir.Path().string());
    EXPECT_EQ(again.code, 0) << again.out;
    EXPECT_FALSE(again.Says("marquee: ")) << again.out;
}
