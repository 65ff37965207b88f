/*
 * Drives the tween system by hand and checks where its targets stand at chosen moments, against
 * values worked out beforehand. A test makes a node or a plain variable, starts a tween on it and
 * advances time with Step or Run, so no clock is involved. The fixture's TweenSystem is separate
 * from the one a scene owns as a service, which has a test of its own. Callbacks and setters
 * capture locals by reference, so those locals must last as long as the system is stepped. Values
 * checked part-way rely on linear easing or allow for the default out-quad.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_system.h"

using namespace mq;

namespace {
constexpr float DT = 1.0f / 128; // exact in binary, so step counts hit times exactly

class TweenTest : public ::testing::Test {
protected:
    // Rounds to whole steps, so only multiples of 1/128 s are hit exactly: 0.25 gives 32 steps,
    // while 0.1 would give 13, which is 0.1016 s.
    void Run(float seconds) {
        int steps = static_cast<int>(std::lround(seconds / DT));
        for (int i = 0; i < steps; ++i)
            tweens.Step(DT);
    }
    // The position is local to the parent: under a parent at x = 10, a node made at x = 1 stands
    // at x = 11 in the world.
    Node* MakeNode(glm::vec3 position = glm::vec3(0), Node* parent = nullptr) {
        Node* n = scene.CreateNode("n", parent);
        n->GetTransform().SetLocalPosition(position);
        return n;
    }
    // The address of v is the tween's target and the getter reads v itself, so v must outlive the
    // stepping. With linear easing the value after a fraction f of the time is start + f * (to -
    // start).
    Tween FloatTween(float& v, float to, float duration) {
        return tweens
            .Value(
                &v, [&v] { return v; }, [&v](float x) { v = x; }, to, duration)
            .SetEase(Ease::Linear);
    }

    // Declared ahead of tweens and so destroyed after it: the scene lasts longer than the system
    // that moves its nodes.
    Scene scene;
    TweenSystem tweens;
    std::vector<std::string> journal;
};

void ExpectVec(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// One angle in degrees is compared, not four components, as q and -q describe the same rotation
// with opposite components.
void ExpectRotation(glm::quat actual, glm::quat expected, float degrees = 0.05f) {
    EXPECT_LT(AngleBetween(actual, expected), degrees);
}
} // namespace

TEST_F(TweenTest, MovesInWorldAndLocalSpace) {
    // The offset parent keeps the two spaces apart: local (3, 2, 0) is x = 13 in the world, so a
    // mix-up would show.
    Node* parent = MakeNode({10, 0, 0});
    for (Space space : {Space::World, Space::Local}) {
        Node* n = MakeNode({1, 0, 0}, parent);
        tweens.Move(*n, {3, 2, 0}, 0.5f, space);
        Run(0.5f);
        ExpectVec(space == Space::World ? n->GetTransform().Position() : n->GetTransform().LocalPosition(),
                  {3, 2, 0});
    }
}

TEST_F(TweenTest, OneAxisMoveLeavesTheOthersToWhoeverSetsThem) {
    Node* n = MakeNode({0, 0, 0});
    // The 99s must have no effect. If x were tweened as well, it would read 49.5 at half time
    // instead of the 64 set by the loop.
    tweens.Move(*n, {99, 2, 99}, 1.0f, Space::Local).SetAxes(AXIS_Y).SetEase(Ease::Linear);
    for (int i = 1; i <= 64; ++i) {
        glm::vec3 p = n->GetTransform().LocalPosition();
        // The test sets x and z before each step and hands y back as it read it. The last round
        // sets x = 64, and after 64 of 128 steps y is half of 2.
        n->GetTransform().SetLocalPosition({static_cast<float>(i), p.y, -1});
        tweens.Step(DT);
    }
    ExpectVec(n->GetTransform().LocalPosition(), {64, 1, -1});
}

TEST_F(TweenTest, JumpPeaksHalfWayAndLandsExactly) {
    // Within a hop the height is 4 * t * (1 - t), while x runs evenly to 2. With two hops, 0.25 s
    // is the top of the first and 0.5 s the touchdown between them, hence heights of 1 and 0.
    struct Case {
        int hops;
        float at;
        glm::vec3 expected;
    } cases[] = {
        {1, 0.25f, {0.5f, 0.75f, 0}}, // 4 * 0.25 * 0.75 of the height
        {1, 0.5f, {1, 1, 0}},         {2, 0.25f, {0.5f, 1, 0}}, {2, 0.5f, {1, 0, 0}}, {1, 1.0f, {2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hops << " hops at " << c.at);
        // A fresh node for each case, since a jump that was checked in mid-air goes on moving its
        // own node while later cases run.
        Node* n = MakeNode();
        tweens.Jump(*n, {2, 0, 0}, 1, c.hops, 1.0f).SetEase(Ease::Linear);
        Run(c.at);
        ExpectVec(n->GetTransform().Position(), c.expected);
    }
}

TEST_F(TweenTest, JumpLandsOnAnEndPointMovedDuringTheFlight) {
    Node* parent = MakeNode({5, 0, 5});
    for (Space space : {Space::World, Space::Local}) {
        SCOPED_TRACE(space == Space::World ? "world" : "local");
        Node* n = MakeNode({0, 0, 0}, parent);
        const glm::vec3 end{2, 0, 0};
        glm::vec3 target = end;
        auto get = [&] {
            return space == Space::World ? n->GetTransform().Position() : n->GetTransform().LocalPosition();
        };
        auto set = [&](glm::vec3 p) {
            if (space == Space::World)
                n->GetTransform().SetPosition(p);
            else
                n->GetTransform().SetLocalPosition(p);
        };
        // Read before the jump starts: (5, 0, 5) in world space, (0, 0, 0) in local space.
        const glm::vec3 start = get();
        bool landed = false;
        // The update callback runs after the jump has written its position for the step, so get()
        // returns the plain arc and the target's shift goes on top. It also runs on the last step,
        // ahead of the completion, which is how the landing meets the moved target.
        tweens.Jump(*n, end, 1, 1, 1.0f, space)
            .SetEase(Ease::Linear)
            .OnUpdate([&] { set(get() + (target - end)); })
            .OnComplete([&] { landed = true; });
        Run(0.5f);
        target = {2, 0, 1};
        // In the world round the next step overwrites the lift this causes, as the jump then
        // writes world positions.
        parent->GetTransform().SetPosition({5, 3, 5}); // a local flight rides along with its parent
        // At 0.75 s the arc is 4 * 0.75 * 0.25 = 0.75 high, and the moved target adds 1 to z.
        Run(0.25f);
        // One displacement, not one per update: the jump writes its whole position each time.
        ExpectVec(get(), glm::mix(start, end, 0.75f) + glm::vec3(0, 0.75f, 0) + (target - end));
        Run(0.25f);
        EXPECT_TRUE(landed);
        glm::vec3 p = get();
        EXPECT_FLOAT_EQ(p.x, target.x);
        EXPECT_FLOAT_EQ(p.y, target.y);
        EXPECT_FLOAT_EQ(p.z, target.z);
        // Put back so that the local round begins with the same parent position as the world
        // round.
        parent->GetTransform().SetPosition({5, 0, 5});
    }
}

TEST_F(TweenTest, RotationPaths) {
    struct Case {
        RotatePath path;
        float fromYaw, toYaw, halfWayYaw;
    } cases[] = {
        {RotatePath::Shortest, 10, 350, 0},    // 20 degrees back through zero
        {RotatePath::Euler, 10, 350, 0},       // nearest equivalent of each angle
        {RotatePath::Beyond360, 10, 350, 180}, // the angle as written: 340 degrees forward
        {RotatePath::Beyond360, 0, 720, 0},    // two whole turns: one turn at half time
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fromYaw << " -> " << c.toYaw);
        for (Space space : {Space::World, Space::Local}) {
            Node* n = MakeNode();
            // The node is made without a parent, so its local and world rotations agree and both
            // rounds can be checked through Rotation().
            n->GetTransform().SetLocalEulerAngles({0, c.fromYaw, 0});
            tweens.Rotate(*n, glm::vec3(0, c.toYaw, 0), 1.0f, space, c.path).SetEase(Ease::Linear);
            Run(0.5f);
            ExpectRotation(n->GetTransform().Rotation(), EulerToQuat({0, c.halfWayYaw, 0}));
            Run(0.5f);
            ExpectRotation(n->GetTransform().Rotation(), EulerToQuat({0, c.toYaw, 0}));
        }
    }
}

TEST_F(TweenTest, RotateToAQuaternionInWorldSpaceUnderATurnedParent) {
    Node* parent = MakeNode();
    // Under this parent, a goal written as a local rotation by mistake would end up 90 degrees off
    // in the world.
    parent->GetTransform().SetLocalEulerAngles({0, 90, 0});
    Node* n = MakeNode({}, parent);
    glm::quat goal = EulerToQuat({30, 45, 0});
    tweens.Rotate(*n, goal, 0.25f);
    Run(0.25f);
    ExpectRotation(n->GetTransform().Rotation(), goal);
}

TEST_F(TweenTest, TurnAboutOwnAxisGoesOnAcrossIncrementalRounds) {
    Node* n = MakeNode();
    n->GetTransform().SetLocalEulerAngles({90, 0, 0}); // own z is not a world axis
    const glm::quat start = n->GetTransform().LocalRotation();
    bool done = false;
    // Each round goes on from where the last one ended, so three rounds of 0.5 s make 540 degrees
    // in 1.5 s.
    tweens.Turn(*n, {0, 0, 1}, 180, 0.5f)
        .SetEase(Ease::Linear)
        .SetLoops(3, LoopMode::Incremental)
        .OnComplete([&] { done = true; });
    // Times count from the start of the tween. At 0.75 s the second round is half done: 180 + 90 =
    // 270 degrees, where a restarting loop would be back at 90.
    struct Check {
        float at, degrees;
    } checks[] = {{0.25f, 90}, {0.5f, 180}, {0.75f, 270}, {1.25f, 450}};
    float now = 0;
    for (const Check& c : checks) {
        Run(c.at - now);
        now = c.at;
        // Multiplying on the right turns about the node's own axis; on the left it would be the
        // parent's.
        ExpectRotation(n->GetTransform().LocalRotation(),
                       start * glm::angleAxis(glm::radians(c.degrees), glm::vec3(0, 0, 1)));
    }
    EXPECT_FALSE(done);
    Run(0.25f);
    EXPECT_TRUE(done);
    ExpectRotation(n->GetTransform().LocalRotation(),
                   start * glm::angleAxis(glm::radians(540.0f), glm::vec3(0, 0, 1)));
}

TEST_F(TweenTest, PunchShakesAndSettlesBack) {
    for (float elasticity : {0.0f, 1.0f}) {
        SCOPED_TRACE(elasticity);
        Node* n = MakeNode();
        const glm::quat start = EulerToQuat({0, 30, 0});
        n->GetTransform().SetLocalRotation(start);
        tweens.PunchRotation(*n, {0, 0, 90}, 1.0f, 6, elasticity).SetEase(Ease::Linear);
        float most = 0, least = 0;
        // One step short of the 128 that make up the second, so the extremes are taken while the
        // punch is still running.
        for (int i = 0; i < 127; ++i) {
            tweens.Step(DT);
            // Removing the start rotation from the left leaves just the punch, in the node's own
            // frame. The yaw of 30 degrees drops out, and the signed roll about z is 2 * atan2(z,
            // w).
            glm::quat offset = glm::inverse(start) * n->GetTransform().LocalRotation();
            float roll = glm::degrees(2 * std::atan2(offset.z, offset.w));
            most = std::max(most, roll);
            least = std::min(least, roll);
        }
        EXPECT_GT(most, 60.0f);
        // Elasticity decides the swing to the other side: with 0 the node stays between the start
        // and the punch, with 1 it passes the start by more than 30 degrees.
        if (elasticity == 0)
            EXPECT_GT(least, -0.01f); // never past the start
        else
            EXPECT_LT(least, -30.0f);
        // The last step has to settle on the start itself, hence a tolerance fifty times tighter
        // than the default.
        tweens.Step(DT);
        ExpectRotation(n->GetTransform().LocalRotation(), start, 1e-3f);
    }
}

TEST_F(TweenTest, ScaleUniformAndPerAxis) {
    Node* a = MakeNode();
    Node* b = MakeNode();
    // A plain number applies to all three axes, and zero is a legal end value.
    tweens.Scale(*a, 0.0f, 0.5f);
    tweens.Scale(*b, glm::vec3(1, 2, 3), 0.5f);
    Run(0.5f);
    ExpectVec(a->GetTransform().LocalScale(), glm::vec3(0));
    ExpectVec(b->GetTransform().LocalScale(), {1, 2, 3});
}

TEST_F(TweenTest, ValuesThroughGettersAndSetters) {
    float fill = 0;
    glm::vec2 size{100, 40};
    glm::vec4 colour{1, 0.5f, 0.25f, 1};
    float path = -1;
    tweens.Value(
        &fill, [&] { return fill; }, [&](float v) { fill = v; }, 1.0f, 0.5f);
    tweens
        .Value(
            &size, [&] { return size; }, [&](glm::vec2 v) { size = v; }, glm::vec2(300, 0), 0.5f)
        .SetAxes(AXIS_X); // width only
    tweens.Alpha(
        &colour, [&] { return colour; }, [&](glm::vec4 c) { colour = c; }, 0.0f, 0.5f);
    // This form is given its start value and has no getter. Half way from 2 to 4 is 3; starting
    // from path's own -1 would give 1.5.
    tweens.Value(&path, 2.0f, 4.0f, 0.5f, [&](float v) { path = v; }).SetEase(Ease::Linear);
    Run(0.25f);
    EXPECT_FLOAT_EQ(path, 3.0f); // from the given start, not from -1
    Run(0.25f);
    EXPECT_FLOAT_EQ(fill, 1.0f);
    // The height keeps its 40 although the goal says 0, because only x was selected.
    EXPECT_EQ(size, glm::vec2(300, 40));
    EXPECT_EQ(colour, glm::vec4(1, 0.5f, 0.25f, 0));
    EXPECT_FLOAT_EQ(path, 4.0f);
}

TEST_F(TweenTest, LoopModes) {
    // A round goes from 0 to 1 in 1 s. At 1.25 s the second round is a quarter done: Restart is at
    // 0.25, Yoyo on its way back at 0.75, Incremental at 1 + 0.25. A count of -1 goes on without
    // end; at 100.25 s Yoyo is in its 101st round, a forward one.
    struct Case {
        LoopMode mode;
        int loops;
        float at, expected;
        bool done;
    } cases[] = {
        {LoopMode::Restart, 3, 1.25f, 0.25f, false},     {LoopMode::Yoyo, 3, 1.25f, 0.75f, false},
        {LoopMode::Incremental, 3, 1.25f, 1.25f, false}, {LoopMode::Restart, 2, 5.0f, 1.0f, true},
        {LoopMode::Yoyo, 2, 5.0f, 0.0f, true},           {LoopMode::Incremental, 2, 5.0f, 2.0f, true},
        {LoopMode::Yoyo, -1, 100.25f, 0.25f, false},     {LoopMode::Incremental, -1, 100.5f, 100.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " x" << c.loops << " at " << c.at);
        // A system for each case, so an endless tween is not stepped again once v is out of scope.
        TweenSystem local;
        float v = 0;
        int completions = 0;
        local
            .Value(
                &v, [&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f)
            .SetEase(Ease::Linear)
            .SetLoops(c.loops, c.mode)
            .OnComplete([&] { ++completions; });
        local.Step(c.at); // one long step crosses several rounds at once
        EXPECT_NEAR(v, c.expected, 1e-3f);
        EXPECT_EQ(completions, c.done ? 1 : 0);
    }
}

TEST_F(TweenTest, DelayWaitsAndThenReadsTheStartValue) {
    float v = 0;
    FloatTween(v, 10, 1.0f).SetDelay(0.5f);
    Run(0.25f);
    EXPECT_EQ(v, 0);
    v = 6; // changed while waiting: the tween starts from here
    // The first 0.25 s uses up the delay and 0.5 s is half of the tween: 6 + 0.5 * (10 - 6) = 8. A
    // start value read at creation would give 5.
    Run(0.25f + 0.5f);
    EXPECT_FLOAT_EQ(v, 8);
}

TEST_F(TweenTest, CallbacksStackAndRunInTheOrderAdded) {
    float v = 0;
    Tween t = FloatTween(v, 1, 2 * DT);
    bool added = false;
    t.OnUpdate([&] {
         journal.push_back("u1");
         if (!added) t.OnUpdate([&] { journal.push_back("added"); }); // waits for the next update
         added = true;
     })
        .OnComplete([&] { journal.push_back("c1"); })
        .OnUpdate([&] { journal.push_back("u2"); })
        .OnComplete([&] { journal.push_back("c2"); });
    // The tween lasts two steps; the third shows that nothing runs after the end. On the second
    // step all updates come first, the late one last among them, and then the completions.
    Run(3 * DT);
    EXPECT_EQ(journal, (std::vector<std::string>{"u1", "u2", "u1", "u2", "added", "c1", "c2"}));
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, KillFromInsideOwnCompletionStillRunsTheRemainingCallbacks) {
    Node* item = MakeNode();
    // Rounds of 0.1 s without end, so the spin is still running when the jump lands and only a
    // kill can stop it.
    Tween spin = tweens.Turn(*item, {0, 0, 1}, 180, 0.1f).SetLoops(-1, LoopMode::Incremental);
    spin.OnComplete([&] { journal.push_back("spin done"); });
    tweens.Jump(*item, {1, 0, 0}, 1, 1, 0.25f)
        .OnComplete([&] {
            journal.push_back("landed");
            EXPECT_EQ(tweens.KillAll(*item), 1); // the spin; the jump itself is already over
        })
        .OnComplete([&] { journal.push_back("caller"); });
    Run(0.5f);
    // "spin done" is absent because a plain kill runs no completion callbacks. "caller" is there
    // because killing by target from the first callback must not cut off the second.
    EXPECT_EQ(journal, (std::vector<std::string>{"landed", "caller"}));
    EXPECT_FALSE(spin.IsActive());
    EXPECT_FALSE(tweens.IsTweening(*item));
}

TEST_F(TweenTest, KillCompletesOnlyWhenAsked) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        journal.clear();
        float v = 0;
        Tween t = FloatTween(v, 1, 1.0f).OnUpdate([&] { journal.push_back("update"); }).OnComplete([&] {
            journal.push_back("complete");
        });
        Run(0.5f);
        // Drops the updates of the first half second, so whatever is found later comes from the
        // kill.
        journal.clear();
        t.Kill(complete);
        t.Kill(complete); // a second kill does nothing
        Run(1.0f);
        EXPECT_FALSE(t.IsActive());
        // A completing kill writes the end value and runs one update before the completion. A
        // plain one leaves v where it stood, half way.
        if (complete) {
            EXPECT_FLOAT_EQ(v, 1);
            EXPECT_EQ(journal, (std::vector<std::string>{"update", "complete"}));
        } else {
            EXPECT_FLOAT_EQ(v, 0.5f);
            EXPECT_TRUE(journal.empty());
        }
    }
}

TEST_F(TweenTest, KillAllAndIsTweeningByTarget) {
    Node* a = MakeNode();
    Node* b = MakeNode();
    float value = 0;
    int completions = 0;
    tweens.Move(*a, {1, 0, 0}, 1).OnComplete([&] { ++completions; });
    tweens.Scale(*a, 2.0f, 1).OnComplete([&] { ++completions; });
    tweens.Move(*b, {1, 0, 0}, 1);
    tweens.Value(
        &value, [&] { return value; }, [&](float v) { value = v; }, 1.0f, 1);
    EXPECT_TRUE(tweens.IsTweening(*a));
    EXPECT_TRUE(tweens.IsTweening(&a->GetTransform())); // a transform stands for its node
    EXPECT_TRUE(tweens.IsTweening(&value));
    // Null counts as no target, even with four tweens running.
    EXPECT_FALSE(tweens.IsTweening(static_cast<const void*>(nullptr)));

    EXPECT_EQ(tweens.KillAll(&a->GetTransform()), 2);
    EXPECT_FALSE(tweens.IsTweening(*a));
    EXPECT_TRUE(tweens.IsTweening(*b));
    EXPECT_EQ(tweens.KillAll(&value, true), 1);
    EXPECT_FLOAT_EQ(value, 1);
    EXPECT_FALSE(tweens.IsTweening(&value));
    Run(1.5f);
    // Both counted tweens were killed before the first step, so neither completes and node a has
    // not moved.
    EXPECT_EQ(completions, 0);
    ExpectVec(a->GetTransform().Position(), {0, 0, 0});
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, StaleHandleNeverReachesTheTweenThatReusedItsSlot) {
    TweenSystem small;
    float a = 0, b = 0;
    Tween old = small.Value(&a, 0.0f, 1.0f, 0.0f, [&](float v) { a = v; });
    small.Step(DT); // completes and frees the slot
    Tween fresh = small.Value(&b, 0.0f, 1.0f, 1.0f, [&](float v) { b = v; });
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(fresh.IsActive());
    int calls = 0;
    // None of these calls may reach fresh, which would show in b: a delay of 5 would hold it at 0,
    // and Kill(true) would put it at 1.
    old.SetEase(Ease::InBounce).SetLoops(-1).SetDelay(5).OnComplete([&] { ++calls; }).OnUpdate([&] {
        ++calls;
    });
    old.Kill(true);
    EXPECT_EQ(old.Duration(), 0);
    EXPECT_TRUE(fresh.IsActive());
    // Out-quad at half time is 1 - 0.5 * 0.5 = 0.75.
    small.Step(0.5f);
    EXPECT_FLOAT_EQ(b, 0.75f); // still out-quad, no delay
    EXPECT_EQ(calls, 0);
    Tween empty;
    empty.Kill();
    EXPECT_FALSE(empty.IsActive());
}

TEST_F(TweenTest, GrowsPastItsCapacity) {
    TweenSystem small;
    // Room for far fewer than the test makes, so both pools have to grow while they hold live
    // tweens.
    small.SetCapacity(4, 1);
    std::vector<float> values(600, 0);
    int completions = 0;
    for (size_t i = 0; i < values.size(); ++i)
        small.Value(&values[i], 0.0f, 1.0f, 0.5f, [&values, i](float v) { values[i] = v; }).OnComplete([&] {
            ++completions;
        });
    std::vector<float> seqValues(40, 0);
    for (size_t i = 0; i < seqValues.size(); ++i)
        small.CreateSequence().Append(
            small.Value(&seqValues[i], 0.0f, 1.0f, 0.5f, [&seqValues, i](float v) { seqValues[i] = v; }));
    // 600 single tweens, 40 inside sequences and a slot for each of the 40 sequences make 680.
    // ActiveCount gives 640 because a sequence and the tween inside it count as one.
    EXPECT_GE(small.TweenCapacity(), 680u);
    EXPECT_GE(small.SequenceCapacity(), 40u);
    EXPECT_EQ(small.ActiveCount(), 640u);
    small.Step(0.5f);
    EXPECT_EQ(completions, 600);
    for (float v : values)
        EXPECT_EQ(v, 1);
    for (float v : seqValues)
        EXPECT_EQ(v, 1);
    EXPECT_EQ(small.ActiveCount(), 0u);
}

TEST_F(TweenTest, DestroyedNodeStopsItsTweensSilently) {
    Node* n = MakeNode();
    Node* keep = MakeNode();
    int calls = 0;
    Tween move = tweens.Move(*n, {1, 0, 0}, 1).OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; });
    // Losing one of its two nodes must neither stop the sequence from moving the other nor keep it
    // from completing.
    tweens.CreateSequence()
        .Append(tweens.Move(*n, {1, 0, 0}, 0.5f))
        .Join(tweens.Move(*keep, {2, 0, 0}, 0.5f))
        .OnComplete([&] { journal.push_back("sequence done"); });
    Run(0.25f);
    calls = 0;
    n->Destroy();
    scene.StepFrame(DT); // destruction happens at the end of the frame
    // The node is gone by now, so n may serve only as an address to look up and must not be
    // dereferenced.
    EXPECT_FALSE(tweens.IsTweening(static_cast<const void*>(n)));
    Run(1.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(journal, (std::vector<std::string>{"sequence done"}));
    ExpectVec(keep->GetTransform().Position(), {2, 0, 0});
}

TEST_F(TweenTest, TweensIgnoreActivation) {
    Node* n = MakeNode();
    n->SetActive(false);
    tweens.Scale(*n, 3.0f, 0.5f);
    Run(0.5f);
    ExpectVec(n->GetTransform().LocalScale(), glm::vec3(3));
}

TEST_F(TweenTest, TweensMadeDuringAStepStartOnTheNext) {
    float a = 0, b = 0;
    // The tween on b is made inside the step that ends a, and its two steps count from the next
    // one: b is 0 after the first step and 0.5 after the second.
    FloatTween(a, 1, DT).OnComplete([&] { FloatTween(b, 1, 2 * DT); });
    tweens.Step(DT);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    tweens.Step(DT);
    EXPECT_FLOAT_EQ(b, 0.5f);
}

TEST_F(TweenTest, ZeroLengthTweenEndsOnItsFirstStep) {
    float v = 0;
    int completions = 0;
    FloatTween(v, 5, 0).OnComplete([&] { ++completions; });
    EXPECT_EQ(v, 0); // nothing happens before the step
    // Even a step of no time ends it, as a tween of length 0 has nothing left to wait for.
    tweens.Step(0);
    EXPECT_EQ(v, 5);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, SteppingFromInsideACallbackIsRefused) {
    LogCapture log;
    float v = 0;
    // If the inner step were carried out, its 10 s would finish the tween at 1. It is logged as an
    // error instead, and v keeps the 0.25 of the outer step.
    FloatTween(v, 1, 1).OnUpdate([&] { tweens.Step(10); });
    tweens.Step(0.25f);
    EXPECT_FLOAT_EQ(v, 0.25f);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(TweenTest, ASceneStepsItsTweensEveryFrame) {
    Node* n = MakeNode();
    auto& sceneTweens = scene.Service<TweenSystem>();
    sceneTweens.Move(*n, {4, 0, 0}, 0.5f);
    // Longer than the tween's 0.5 s, so the check does not hang on how the scene divides the time.
    scene.Step(0.6);
    ExpectVec(n->GetTransform().Position(), {4, 0, 0});
    EXPECT_FALSE(sceneTweens.IsTweening(*n));
}

TEST_F(TweenTest, IsTweeningStaysRightWhileManyTargetsComeAndGo) {
    // Enough targets that the lookup by target has to grow and move entries as they leave.
    std::vector<float> values(700, 0);
    for (size_t i = 0; i < values.size(); ++i) {
        float* v = &values[i];
        // Lengths are whole numbers of steps from 1 to 37, so some targets leave on each of the
        // first 37 steps.
        tweens.Value(v, 0.0f, 1.0f, static_cast<float>(1 + i % 37) * DT, [v](float x) { *v = x; });
        if (i % 3 == 0) tweens.Value(v, 0.0f, 1.0f, static_cast<float>(1 + i % 11) * DT, [](float) {});
    }
    for (int step = 1; step <= 40; ++step) {
        tweens.Step(DT);
        for (size_t i = 0; i < values.size(); i += 7) {
            // A target counts as tweened until its longer tween ends. Target 42 has tweens of 6
            // and 10 steps, so it must be found after steps 1 to 9 and be gone after step 10.
            int longest = static_cast<int>(1 + i % 37);
            if (i % 3 == 0) longest = std::max(longest, static_cast<int>(1 + i % 11));
            // 350 is no multiple of 3, so it has a single tween, of 1 + 350 % 37 = 18 steps. It is
            // killed after the checks of step 4 and must be missing from step 5 on.
            bool killed = i == 350 && step >= 5;
            ASSERT_EQ(tweens.IsTweening(&values[i]), step < longest && !killed)
                << "target " << i << " after step " << step;
        }
        if (step == 4) {
            EXPECT_EQ(tweens.KillAll(&values[350]), 1);
        }
    }
}

TEST_F(TweenTest, ATweenThatEndsFreesItsSlotForTheOneItStarts) {
    TweenSystem chain; // one pool chunk; every tween ends in the same step and starts its successor
    const size_t capacity = chain.TweenCapacity();
    std::vector<float> values(capacity - 1, 0);
    int landings = 0;
    // Held in a std::function so that the completion can call it again. The completion takes v by
    // value, since the parameter is gone by the time of the landing.
    std::function<void(float*)> send = [&](float* v) {
        chain.Value(v, 0.0f, 1.0f, DT, [v](float x) { *v = x; }).OnComplete([&, v] {
            ++landings;
            send(v);
        });
    };
    for (float& v : values)
        send(&v);
    for (int i = 0; i < 4; ++i)
        chain.Step(DT);
    // Each tween lasts one step and its successor starts on the next, so four steps make four
    // landings per value.
    EXPECT_EQ(landings, 4 * static_cast<int>(values.size()));
    // Had the ended tweens kept their slots until the step was over, old and new together would
    // need nearly twice the capacity.
    EXPECT_EQ(chain.TweenCapacity(), capacity);
    EXPECT_EQ(chain.ActiveCount(), values.size());
}
