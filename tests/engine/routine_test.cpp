/*
 * Checks coroutine routines started on a component and delayed calls made on a Scene: when they
 * run, wait, resume and stop. StartRoutine runs a body up to its first wait, and stepping the
 * scene resumes it from there. The bodies write words into a vector, so the tests can compare what
 * ran and in which order, while handles tell whether a routine is still alive. Expected results
 * depend on the exact frame lengths, so change those together.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/scene/scene.h"

using namespace mq;

namespace {
// Adds nothing of its own; routines are started on a component, and this is the plainest one.
class Runner : public Component {
    MQ_COMPONENT(Runner)
};

// Leaves a mark before, between and after a timed wait and a one-frame wait. The vector is held by
// reference across the waits, so it must outlive the routine.
Routine Steps(std::vector<std::string>& out, float wait) {
    out.push_back("begin");
    co_await WaitSeconds{wait};
    out.push_back("after-wait");
    co_await WaitNextFrame{};
    out.push_back("end");
}

// Has no wait, but co_return still makes it a coroutine, one that finishes inside StartRoutine.
Routine Immediate(std::vector<std::string>& out) {
    out.push_back("done");
    co_return;
}

// Members are initialised in the order declared, so scene must come before node and node before
// runner.
struct RoutineTest : ::testing::Test {
    Scene scene;
    Node* node = scene.CreateNode("n");
    Runner* runner = node->AddComponent<Runner>();
    std::vector<std::string> out;
};
} // namespace

TEST_F(RoutineTest, StartRunsBodyAtOnceUpToFirstWait) {
    RoutineHandle h = runner->StartRoutine(Immediate(out));
    EXPECT_EQ(out, std::vector<std::string>{"done"});
    EXPECT_FALSE(h.IsRunning());
    h.Stop(); // stopping a finished routine is harmless
}

TEST_F(RoutineTest, GameTimeWaitResumesOnFirstFrameAtOrAfterDeadline) {
    scene.SetFixedStep(1.0f / 120.0f);
    RoutineHandle h = runner->StartRoutine(Steps(out, 0.1f));
    EXPECT_EQ(out.size(), 1u);
    // Eleven frames make about 0.092 s, short of the deadline. The twelfth must count as reaching
    // it although neither 0.1 nor 1/120 is exact in binary.
    for (int frame = 1; frame < 12; ++frame)
        scene.StepFrame(1.0f / 120.0f);
    EXPECT_EQ(out.size(), 1u) << "resumed before 0.1 s had passed";
    scene.StepFrame(1.0f / 120.0f); // 12 frames = 0.1 s
    EXPECT_EQ(out.size(), 2u);
    scene.StepFrame(1.0f / 120.0f);
    EXPECT_EQ(out.back(), "end");
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, RealTimeWaitIgnoresTimeScale) {
    // The vector is passed as a parameter because parameters are kept in the coroutine's frame,
    // while a lambda's captures stay in the closure and may be gone by the time the body resumes.
    auto body = [](std::vector<std::string>& o) -> Routine {
        co_await WaitRealSeconds{0.5f};
        o.push_back("real");
    };
    // Game time now stands still, so a WaitSeconds would never end.
    scene.GetClock().timeScale = 0;
    runner->StartRoutine(body(out));
    scene.Step(0.6);
    EXPECT_EQ(out, std::vector<std::string>{"real"});
}

TEST_F(RoutineTest, WaitUntilPollsEachFrame) {
    bool ready = false;
    auto body = [](std::vector<std::string>& o, bool& flag) -> Routine {
        co_await WaitUntil{[&flag] { return flag; }};
        o.push_back("ready");
    };
    runner->StartRoutine(body(out, ready));
    scene.Step(1.0);
    EXPECT_TRUE(out.empty());
    ready = true;
    scene.StepFrame(0.01f);
    EXPECT_EQ(out, std::vector<std::string>{"ready"});
}

TEST_F(RoutineTest, DeactivationStopsButComponentDisableDoesNot) {
    RoutineHandle h = runner->StartRoutine(Steps(out, 0.1f));
    runner->SetEnabled(false);
    EXPECT_TRUE(h.IsRunning());
    node->SetActive(false);
    EXPECT_FALSE(h.IsRunning());
    node->SetActive(true); // not restarted
    // Long enough for both waits of Steps, so a routine that had survived or restarted would have
    // added more than "begin".
    scene.Step(1.0);
    EXPECT_EQ(out, std::vector<std::string>{"begin"});

    // Deactivating a parent stops routines below it, and destruction does too.
    Node* child = node->CreateChild("child");
    Runner* inner = child->AddComponent<Runner>();
    // A wait of 5 s cannot run out within this test, so only the deactivation can end the routine.
    RoutineHandle a = inner->StartRoutine(Steps(out, 5));
    node->SetActive(false);
    EXPECT_FALSE(a.IsRunning());
    node->SetActive(true);
    RoutineHandle b = inner->StartRoutine(Steps(out, 5));
    node->Destroy();
    // The check comes one frame after Destroy, so the test does not demand that the routine stops
    // within the call.
    scene.StepFrame(0.01f);
    EXPECT_FALSE(b.IsRunning());
}

TEST_F(RoutineTest, StartingOnInactiveNodeIsRefused) {
    node->SetActive(false);
    LogCapture log;
    RoutineHandle h = runner->StartRoutine(Steps(out, 0.1f));
    EXPECT_FALSE(h.IsRunning());
    // A started body would have written "begin" at once, so an empty vector shows that it never
    // ran.
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(RoutineTest, RoutineCanStopItselfFromItsOwnCallbackChain) {
    // Passed by reference because the body first runs inside StartRoutine, before the handle is
    // assigned. The body uses it after its first wait, when the assignment has been done.
    RoutineHandle self;
    auto body = [](RoutineHandle& me, std::vector<std::string>& o) -> Routine {
        o.push_back("one");
        co_await WaitNextFrame{};
        me.Stop(); // stop requested while running: it must not resume again
        o.push_back("two");
        co_await WaitNextFrame{};
        o.push_back("never");
    };
    self = runner->StartRoutine(body(self, out));
    scene.Step(0.1);
    // Stop does not cut off the code that is running: "two" is still written, and the routine ends
    // at its next wait.
    EXPECT_EQ(out, (std::vector<std::string>{"one", "two"}));
    EXPECT_FALSE(self.IsRunning());
    EXPECT_EQ(scene.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, AwaitingAnotherRoutineAndStopAll) {
    // Finishes after 0.2 s and one more frame, well within the 0.5 s stepped below, and the outer
    // routine resumes after it.
    RoutineHandle inner = runner->StartRoutine(Steps(out, 0.2f));
    auto outer = [](RoutineHandle wait, std::vector<std::string>& o) -> Routine {
        co_await wait;
        o.push_back("outer");
    };
    runner->StartRoutine(outer(inner, out));
    scene.Step(0.5);
    EXPECT_EQ(out.back(), "outer");

    runner->StartRoutine(Steps(out, 1));
    runner->StartRoutine(Steps(out, 1));
    // Counts these two alone, which also shows that the inner and outer routines are gone.
    EXPECT_EQ(scene.Routines().RunningCount(), 2u);
    runner->StopAllRoutines();
    EXPECT_EQ(scene.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, DelayedCallsIgnoreActivationAndCanBeKilled) {
    int fired = 0;
    DelayedCall call = scene.Invoke(0.5f, [&] { ++fired; });
    // Adds 100 so that a killed call that fired anyway could not be mistaken for the other one.
    DelayedCall killed = scene.Invoke(0.5f, [&] { fired += 100; });
    node->SetActive(false);
    killed.Kill();
    // 0.4 s is short of the 0.5 s delay, and the next step takes the total to 0.6 s.
    scene.Step(0.4);
    EXPECT_TRUE(call.IsPending());
    scene.Step(0.2);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(call.IsPending());
    call.Kill(); // after it fired: nothing happens
}

// A wait of zero or less is a wait for the next frame wherever it comes, also right after a
// timed wait: it takes one frame and resumes with the routines waiting for that frame, in the
// order they asked. A routine looping on such waits gives the frame back every time.
TEST_F(RoutineTest, WaitsOfZeroOrLessTakeOneFrameEach) {
    // Negative zero equals zero but carries a sign, so it is tried separately.
    const float waits[] = {0.0f, -0.0f, -0.25f};
    for (float none : waits) {
        int frame = 0, laps = 0;
        std::vector<std::string> log;
        Scene s;
        Runner* r = s.CreateNode("n")->AddComponent<Runner>();
        auto zeroes = [](float wait, int& f, std::vector<std::string>& o) -> Routine {
            co_await WaitSeconds{0.5f};
            for (int i = 0; i < 3; ++i) {
                o.push_back("zero " + std::to_string(f));
                co_await WaitSeconds{wait};
            }
            o.push_back("zero " + std::to_string(f));
        };
        auto frames = [](int& f, std::vector<std::string>& o) -> Routine {
            co_await WaitSeconds{0.5f};
            for (int i = 0; i < 3; ++i) {
                o.push_back("frame " + std::to_string(f));
                co_await WaitNextFrame{};
            }
            o.push_back("frame " + std::to_string(f));
        };
        r->StartRoutine(zeroes(none, frame, log));
        r->StartRoutine(frames(frame, log));
        // Counts with the variable the bodies hold by reference, so their marks carry the current
        // frame number. At 0.25 s a frame the 0.5 s wait ends in frame 2, and three one-frame
        // waits lead to frames 3, 4 and 5. The zero marks come first because that routine was
        // started first.
        for (frame = 1; frame <= 8; ++frame)
            s.StepFrame(0.25f);
        const std::vector<std::string> expected = {"zero 2", "frame 2", "zero 3", "frame 3",
                                                   "zero 4", "frame 4", "zero 5", "frame 5"};
        EXPECT_EQ(log, expected) << "waiting " << none << " s";

        auto spinner = [](float wait, int& n) -> Routine {
            co_await WaitSeconds{0.25f};
            // The limit makes a wait that fails to give the frame back end in a wrong count
            // instead of an endless loop.
            while (n < 100) {
                ++n;
                co_await WaitSeconds{wait};
            }
        };
        r->StartRoutine(spinner(none, laps));
        for (int i = 0; i < 4; ++i)
            s.StepFrame(0.25f);
        // The first of the four frames ends the 0.25 s wait and does lap 1; the other three add
        // one lap each.
        EXPECT_EQ(laps, 4) << "waiting " << none << " s";
    }
}

// However short a timed wait is, a routine resumed by one waits for the next frame before its
// next resume, so it cannot hold the frame up.
TEST_F(RoutineTest, TimedWaitsTooShortToMeasureStillGiveTheFrameBack) {
    int laps = 0;
    auto spinner = [](int& n) -> Routine {
        co_await WaitSeconds{0.25f};
        // If such a wait could end within the same frame, this loop would run to 100 at once. One
        // lap per frame gives 4.
        while (n < 100) {
            ++n;
            co_await WaitSeconds{1e-12f};
        }
    };
    runner->StartRoutine(spinner(laps));
    for (int i = 0; i < 4; ++i)
        scene.StepFrame(0.25f);
    EXPECT_EQ(laps, 4);
}
