/*
 * Checks how sequences place tweens, pauses and callbacks on one timeline and play them. The
 * fixture advances a tween system in small equal steps, while tweens write plain floats or move
 * scene nodes and callbacks append words to a journal. Tests compare values at chosen times and
 * the order of the words. A sequence has to be filled before its first step, so each test builds
 * it first and runs it afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_system.h"

using namespace mq;

namespace {
// A power of two, so adding up steps brings no rounding error and times such as 0.25 are hit
// exactly, here after 32 steps.
constexpr float DT = 1.0f / 128;

class TweenSequenceTest : public ::testing::Test {
protected:
    // Rounds to whole steps, so the times given should be multiples of DT.
    void Run(float seconds) {
        int steps = static_cast<int>(std::lround(seconds / DT));
        for (int i = 0; i < steps; ++i)
            tweens.Step(DT);
    }
    // The getter and setter hold a reference to v, so v must live as long as the tween is stepped.
    Tween Linear(float& v, float to, float duration) {
        return tweens
            .Value(
                &v, [&v] { return v; }, [&v](float x) { v = x; }, to, duration)
            .SetEase(Ease::Linear);
    }
    std::function<void()> Note(std::string text) {
        return [this, text] { journal.push_back(text); };
    }

    // Declared before the tween system and so destroyed after it: nodes outlive the tweens that
    // move them.
    Scene scene;
    TweenSystem tweens;
    std::vector<std::string> journal;
};
} // namespace

TEST_F(TweenSequenceTest, EntriesArePlacedOnTheTimeline) {
    float a = 0, b = 0, c = 0, d = 0;
    Sequence s = tweens.CreateSequence();
    s.Append(Linear(a, 1, 1.0f))           // 0 .. 1
        .Append(Linear(b, 1, 0.5f))        // 1 .. 1.5
        .Insert(0.25f, Linear(c, 1, 0.5f)) // 0.25 .. 0.75
        .Join(Linear(d, 1, 1.0f))          // with c: 0.25 .. 1.25
        .AppendInterval(0.5f);             // the timeline ends at 2
    // The appended entries reach 1.5 and the interval adds 0.5. The joined tween ends at 1.25 and
    // so does not lengthen the timeline.
    EXPECT_FLOAT_EQ(s.Duration(), 2.0f);
    struct Sample {
        float at, a, b, c, d;
    } samples[] = {
        {0.25f, 0.25f, 0, 0, 0}, {0.5f, 0.5f, 0, 0.5f, 0.25f}, {1.25f, 1, 0.5f, 1, 1}, {1.75f, 1, 1, 1, 1}};
    float now = 0;
    for (const Sample& x : samples) {
        // Sample times are absolute and must ascend, since only the difference is played. At 0.5,
        // c is 0.25 into its 0.5 seconds and stands at 0.5, while d, twice as long, stands at
        // 0.25.
        Run(x.at - now);
        now = x.at;
        SCOPED_TRACE(x.at);
        EXPECT_FLOAT_EQ(a, x.a);
        EXPECT_FLOAT_EQ(b, x.b);
        EXPECT_FLOAT_EQ(c, x.c);
        EXPECT_FLOAT_EQ(d, x.d);
    }
    EXPECT_TRUE(s.IsActive()); // still in the closing interval
    Run(0.25f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenSequenceTest, CallbacksFireInTimelineOrderOnce) {
    float a = 0, b = 0;
    tweens.CreateSequence()
        .InsertCallback(0, Note("start"))
        .Append(Linear(a, 1, 1.0f).OnComplete(Note("a done")))
        .AppendCallback(Note("after a"))
        .InsertCallback(0.5f, Note("half"))
        .Append(Linear(b, 1, 0.5f))
        .OnUpdate([&] {
            // Folds a run of updates into one entry, so the journal shows their place in the order
            // and not the number of steps.
            if (journal.empty() || journal.back() != "update") journal.push_back("update");
        })
        .OnComplete(Note("done"))
        .OnComplete(Note("caller"));
    Run(2.0f);
    // "half" comes in its place although it was added after "after a". At time 1 the child's
    // completion precedes the callback appended behind it, and both completion handlers run in the
    // order they were added.
    EXPECT_EQ(journal, (std::vector<std::string>{"start", "update", "half", "update", "a done", "after a",
                                                 "update", "done", "caller"}));
}

TEST_F(TweenSequenceTest, ChildrenReadTheirStartWhenTheirTurnComes) {
    // Up, then down from wherever up ended.
    float y = 0;
    tweens.CreateSequence().Append(Linear(y, 2, 0.5f)).Append(Linear(y, 0, 0.5f));
    Run(0.75f);
    // The second tween starts from the 2 it finds at 0.5 and is halfway down at 0.75. Had it read
    // its start when built, y would be going from 0 to 0.
    EXPECT_FLOAT_EQ(y, 1);
}

TEST_F(TweenSequenceTest, SequenceEaseWarpsTheWholeTimeline) {
    float v = 0;
    tweens.CreateSequence().Append(Linear(v, 1, 1.0f)).SetEase(Ease::InQuad);
    Run(0.5f);
    // Half the time eased by InQuad is a quarter of the timeline, and the linear child shows that
    // as 0.25.
    EXPECT_FLOAT_EQ(v, 0.25f);
}

TEST_F(TweenSequenceTest, LoopingSequences) {
    // One round rises to 2 in 0.7 seconds and falls back in 0.3. Restart at 1.9 is 0.2 into the
    // second fall, leaving 2 / 3. Yoyo at 1.25 plays the round backwards from its end and stands
    // at 0.75, which is 0.05 into the fall, or 1.666667.
    struct Case {
        LoopMode mode;
        float at, expected;
    } cases[] = {
        {LoopMode::Restart, 1.35f, 1.0f},     // up again in the second round
        {LoopMode::Restart, 1.9f, 0.666667f}, // coming down in the second round
        {LoopMode::Yoyo, 1.25f, 1.666667f},   // playing the fall backwards
        {LoopMode::Yoyo, 1.65f, 1.0f},        // then the rise backwards
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " at " << c.at);
        TweenSystem local;
        float y = 0;
        int starts = 0;
        Sequence s = local.CreateSequence();
        s.InsertCallback(0, [&] { ++starts; })
            .Append(local
                        .Value(
                            &y, [&] { return y; }, [&](float v) { y = v; }, 2.0f, 0.7f)
                        .SetEase(Ease::Linear))
            .Append(local
                        .Value(
                            &y, [&] { return y; }, [&](float v) { y = v; }, 0.0f, 0.3f)
                        .SetEase(Ease::Linear))
            .SetLoops(-1, c.mode);
        int steps = static_cast<int>(std::lround(c.at / 0.05f));
        for (int i = 0; i < steps; ++i)
            local.Step(0.05f);
        EXPECT_NEAR(y, c.expected, 1e-4f);
        // Restart passes time 0 again in its second round. Yoyo is on its way back and has not
        // reached it yet, so the callback has fired once.
        EXPECT_EQ(starts, c.mode == LoopMode::Restart ? 2 : 1);
        // -1 loops without end, so the sequence is still alive after its first round.
        EXPECT_TRUE(s.IsActive());
    }
}

TEST_F(TweenSequenceTest, ChildDelayCountsInsideTheSequence) {
    float v[3] = {0, 0, 0};
    Sequence s = tweens.CreateSequence();
    for (int i = 0; i < 3; ++i)
        s.Insert(i * 0.25f, Linear(v[i], 1, 0.25f).SetDelay(0.25f));
    // The last child is placed at 0.5, waits 0.25 and runs 0.25, so its delay counts towards the
    // length.
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    Run(0.375f);
    EXPECT_FLOAT_EQ(v[0], 0.5f);
    EXPECT_FLOAT_EQ(v[1], 0.0f); // placed at 0.25, waits until 0.5
    // Now at 0.75: the second child has just finished and the third is only about to begin.
    Run(0.375f);
    EXPECT_FLOAT_EQ(v[1], 1.0f);
    EXPECT_FLOAT_EQ(v[2], 0.0f);
    Run(0.125f);
    EXPECT_FLOAT_EQ(v[2], 0.5f);
}

TEST_F(TweenSequenceTest, CanBeFilledInUntilItStarts) {
    LogCapture log;
    float a = 0, late = 0;
    Sequence s = tweens.CreateSequence();
    s.Append(Linear(a, 1, 0.5f));
    s.AppendInterval(0.25f).OnComplete(Note("done")); // still before the first step
    tweens.Step(DT);
    s.Append(Linear(late, 1, 0.25f)); // too late: refused, the tween plays on its own
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // The refused tween leaves the length at 0.5 + 0.25.
    EXPECT_FLOAT_EQ(s.Duration(), 0.75f);
    Run(0.25f);
    // The refused tween keeps running by itself and reaches its end after its own 0.25 seconds.
    EXPECT_FLOAT_EQ(late, 1.0f);
    Run(0.5f);
    EXPECT_EQ(journal, (std::vector<std::string>{"done"}));
}

TEST_F(TweenSequenceTest, RefusesEntriesThatCannotJoin) {
    LogCapture log;
    float a = 0, b = 0;
    Tween started = Linear(a, 1, 1.0f);
    tweens.Step(DT);
    Sequence other = tweens.CreateSequence();
    Tween child = Linear(b, 1, 1.0f);
    other.Append(child);
    Sequence s = tweens.CreateSequence();
    // Four refusals: a tween already under way, one that belongs to another sequence, a sequence
    // itself, and an empty handle. The chain goes on after each, and the length of 0 shows that
    // none got in.
    s.Append(started).Append(child).Append(other).Append(Tween{});
    EXPECT_EQ(log.Count(LogLevel::Error), 4);
    EXPECT_FLOAT_EQ(s.Duration(), 0.0f);
}

TEST_F(TweenSequenceTest, KillStopsTheChildrenAndCompleteFinishesThem) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        // Both rounds share the fixture's journal, so the second must start with an empty one.
        journal.clear();
        float a = 0, b = 0;
        Tween child = Linear(b, 1, 0.5f).OnComplete(Note("b done"));
        Sequence s = tweens.CreateSequence();
        s.Append(Linear(a, 1, 0.5f)).Append(child).AppendCallback(Note("end")).OnComplete(Note("done"));
        Run(0.25f);
        s.Kill(complete);
        EXPECT_FALSE(child.IsActive());
        // Time goes on after the kill to show that nothing moves or fires any more.
        Run(1.0f);
        if (complete) {
            EXPECT_EQ(a, 1);
            EXPECT_EQ(b, 1);
            // Completing also fires what had not been reached yet, in timeline order and with the
            // sequence's own handler last.
            EXPECT_EQ(journal, (std::vector<std::string>{"b done", "end", "done"}));
        } else {
            EXPECT_FLOAT_EQ(a, 0.5f);
            // The second tween had not had its turn at 0.25, so it never left 0.
            EXPECT_EQ(b, 0);
            EXPECT_TRUE(journal.empty());
        }
    }
}

TEST_F(TweenSequenceTest, KillAllReachesTweensInsideSequences) {
    Node* arrow = scene.CreateNode("arrow");
    Node* other = scene.CreateNode("other");
    // The sequence gets a target of its own, the fixture, apart from the nodes its children move.
    Sequence s = tweens.CreateSequence(this);
    s.Append(tweens.Move(*arrow, {0, 1, 0}, 0.5f)).Join(tweens.Move(*other, {0, 1, 0}, 0.5f));
    EXPECT_TRUE(tweens.IsTweening(*arrow));
    EXPECT_TRUE(tweens.IsTweening(this));
    Run(0.25f);
    // Only the arrow's tween goes, hence the count of 1. The sequence stays active and carries the
    // other node to its end.
    EXPECT_EQ(tweens.KillAll(*arrow), 1);
    EXPECT_FALSE(tweens.IsTweening(*arrow));
    EXPECT_TRUE(s.IsActive());
    Run(0.25f);
    EXPECT_FLOAT_EQ(other->GetTransform().Position().y, 1.0f);
    EXPECT_LT(arrow->GetTransform().Position().y, 1.0f);
    EXPECT_FALSE(s.IsActive());
}

// The flying cash: scale from nothing, jump and turn to the pad, with the flight's own easing
// over the whole sequence; the pool return runs before the pad's landing handler.
TEST_F(TweenSequenceTest, FlyingCashSequence) {
    Node* cash = scene.CreateNode("cash");
    const glm::vec3 pad{3, 0, 1};
    const glm::quat padRotation = EulerToQuat({0, 90, 0});
    const float duration = 0.5f;
    cash->GetTransform().SetLocalScale(0.0f);
    Sequence s = tweens.CreateSequence();
    s.Append(tweens.Jump(*cash, pad, 1.5f, 1, duration))
        .Insert(0, tweens.Rotate(*cash, padRotation, duration))
        .Insert(0, tweens.Scale(*cash, 1.0f, duration * 0.5f).SetEase(Ease::OutBack))
        .SetEase(Ease::InQuad)
        .OnComplete(Note("returned to pool"));
    // Added through the handle after the chain was built: it joins the earlier handler and does
    // not replace it.
    s.OnComplete(Note("landed"));
    Run(duration * 0.5f);
    // At half time InQuad has the timeline at a quarter, 0.125 seconds, and the node is already
    // well up although the jump starts and ends at height 0.
    EXPECT_GT(cash->GetTransform().Position().y, 0.5f);
    Run(duration * 0.5f);
    EXPECT_EQ(journal, (std::vector<std::string>{"returned to pool", "landed"}));
    // Compared without tolerance: the last step must set the exact target and not merely come
    // close.
    EXPECT_EQ(cash->GetTransform().Position(), pad);
    EXPECT_EQ(cash->GetTransform().LocalScale(), glm::vec3(1));
    EXPECT_LT(AngleBetween(cash->GetTransform().Rotation(), padRotation), 0.05f);
}
