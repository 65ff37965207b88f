// The executable's command line: every refusal names the option and what it takes, and exits 2.
#include <gtest/gtest.h>

#include "run_marquee.h"

using namespace mq::test;

TEST(CommandLine, BadValuesAreRefusedInPlainWords) {
    struct Case {
        const char* args;
        const char* says;
    };
    // The texts expected for --level stop at "from 0 to " because the upper bound follows from the
    // bootstrap scene's list. Several values sit just past a bound or are valid in part: 1.5 and
    // 1e3 begin with a whole number, and stage 21 is one above 20, the index once all twenty
    // stages are done. Two rows give an option without the other one it needs.
    const Case cases[] = {
        {"--level -1", "--level: a level number from 0 to "},
        {"--level abc", "--level: a level number from 0 to "},
        {"--level 1.5", "--level: a level number from 0 to "},
        {"--level 99", "--level: a level number from 0 to "},
        {"--seconds 0", "--seconds: a number of seconds above 0"},
        {"--seconds -3", "--seconds: a number of seconds above 0"},
        {"--seconds abc", "--seconds: a number of seconds above 0"},
        {"--seconds nan", "--seconds: a number of seconds above 0"},
        {"--seed -1", "--seed: a whole number from 0 to 18446744073709551615"},
        {"--seed 1e3", "--seed: a whole number from 0 to 18446744073709551615"},
        {"--dt 0", "--dt: a step in seconds from 0.0005 to 0.25"},
        {"--dt-jitter 1", "--dt-jitter: a fraction from 0 to 0.9"},
        {"--dt-jitter -0.1", "--dt-jitter: a fraction from 0 to 0.9"},
        {"--dt-jitter x", "--dt-jitter: a fraction from 0 to 0.9"},
        {"--window 12", "--window: a size as WxH"},
        {"--window 640x360x2", "--window: a size as WxH"},
        {"--no-such-option", "--no-such-option"},
        {"--screenshot x.png", "--screenshot needs --seconds"},
        {"--screenshot x.png --screenshot-stage 21", "--screenshot-stage: a tutorial stage from 0 to 20"},
        {"--screenshot x.png --screenshot-stage -1", "--screenshot-stage: a tutorial stage from 0 to 20"},
        {"--screenshot x.png --screenshot-stage 2.5", "--screenshot-stage: a tutorial stage from 0 to 20"},
        {"--screenshot-stage 3", "--screenshot-stage needs --screenshot"},
    };
    for (const Case& c : cases) {
        // A headless run without --seconds goes on until it is stopped, so in the rows that leave
        // it out a value wrongly accepted would hang the test instead of failing it.
        RunResult r = RunMarquee(std::string("--headless ") + c.args);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
        EXPECT_TRUE(r.Says(c.says)) << c.args << "\n" << r.out;
        EXPECT_FALSE(r.Says("179769")) << c.args << "\n" << r.out;
        // "Finished" opens the summary a run prints at its end, so its absence shows the refusal
        // came first.
        EXPECT_FALSE(r.Says("Finished")) << c.args << ": the game ran\n" << r.out;
    }
}

// The levels come from the bootstrap scene's list, whatever it holds.
TEST(CommandLine, LevelsAreThoseTheBootstrapSceneLists) {
    TempDir dir;
    // A small data root of three levels. Beta's name differs from its file's, so the help has to
    // read the level's own document to print "Beta Hall".
    WriteText(dir.Path() / "scenes/Main.json", R"({"children": [{"name": "Managers", "children": [
        {"name": "Bootstrap", "components": [{"type": "GameManager",
         "levels": ["$levels/Alpha:Game", "$levels/Beta:Game", "$levels/Gamma:Game"]}]}]}]})");
    WriteText(dir.Path() / "levels/Alpha.json", R"({"name": "Alpha"})");
    WriteText(dir.Path() / "levels/Beta.json", R"({"name": "Beta Hall"})");
    WriteText(dir.Path() / "levels/Gamma.json", R"({"name": "Gamma"})");
    std::string root = " --data-root " + dir.Path().string();

    RunResult help = RunMarquee("--help" + root);
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.Says("  0  Alpha  (levels/Alpha.json)\n")) << help.out;
    EXPECT_TRUE(help.Says("  1  Beta Hall  (levels/Beta.json)\n")) << help.out;
    EXPECT_TRUE(help.Says("  2  Gamma  (levels/Gamma.json)\n")) << help.out;
    EXPECT_TRUE(help.Says("Level 0, the default, is the game")) << help.out;

    // Three levels make 2 the highest index, so 3 is the first one refused; --seconds 1 bounds the
    // run should it be accepted.
    RunResult far = RunMarquee("--headless --seconds 1 --level 3" + root);
    EXPECT_EQ(far.code, 2);
    EXPECT_TRUE(far.Says("--level: a level number from 0 to 2 (0 Alpha, 1 Beta Hall, 2 Gamma), not \"3\"\n"))
        << far.out;
}

TEST(CommandLine, HelpListsTheAuthoredLevels) {
    RunResult help = RunMarquee("--help");
    EXPECT_EQ(help.code, 0);
    // The text runs on into the number, so level 0 has to be the first line under the heading.
    EXPECT_TRUE(help.Says("Levels (--level N), as the bootstrap scene lists them:\n  0  ")) << help.out;
    // The index is left out, so Sandbox may move within the list without breaking this.
    EXPECT_TRUE(help.Says("  Sandbox  (levels/Sandbox.json)")) << help.out;
}

// Output files that cannot be written stop the run before it starts.
TEST(CommandLine, UnwritableOutputFilesAreRefusedBeforeTheRun) {
    TempDir dir;
    // Keeps a run that starts by mistake out of the usual save folder.
    std::string save = " --data-dir " + (dir.Path() / "save").string();
    struct Case {
        std::string args;
        std::string says;
    };
    // Three ways to fail: a folder under /proc, which even root cannot create, a path that is
    // itself a folder, and a file whose parent folder does not exist. The last row leaves the
    // reason open.
    const Case cases[] = {
        {"--report /proc/marquee-x/report.json", "--report: cannot write /proc/marquee-x/report.json: "},
        {"--report " + dir.Path().string(),
         "--report: cannot write " + dir.Path().string() + ": it is a folder"},
        {"--report " + (dir.Path() / "none/r.json").string(), "--report: cannot write "},
    };
    for (const Case& c : cases) {
        // A hundred game seconds are asked for, so a path tried out only when the report is
        // written would show up here as a finished run.
        RunResult r = RunMarquee("--headless --seconds 100 " + c.args + save);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
        EXPECT_TRUE(r.Says(c.says)) << c.args << "\n" << r.out;
        EXPECT_FALSE(r.Says("Finished")) << c.args << ": the game ran\n" << r.out;
    }
}
