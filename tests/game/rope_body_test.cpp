/*
 * Drives a rope body first on the main thread alone, then together with a queue whose two lanes
 * run on a pool of two workers. A frame moves the base to its reference, takes a finished result
 * and sends the next request, and then has the queue hand pending requests to the workers. The
 * body alternates between two result buffers, so one can be read or resized while a worker writes
 * the other. Fake targets stand in for the carried items and count how often each is placed, which
 * lets the tests tell a frame that resizes from one that applies. Later tests hold a worker inside
 * a callback to fix the moment at which a body is read, resized or destroyed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/core/log.h"
#include "game/rope/rope_body.h"
#include "rope_test_support.h"

namespace mq {
namespace {

using test::ExpectNear;
using test::FakeTargets;

// Tests that need exact positions pass zero gravity, so that the rope settles into a straight
// line. Resolution and OffDistance keep their defaults unless a test sets them.
PointBodyConfig Config(float drag = 0.8f, glm::vec3 gravity = {0, -1, 0}) {
    PointBodyConfig config;
    config.Drag = drag;
    config.Gravity = gravity;
    // Both tangents equal the slope between the keys, (0.5 - 1) / 1 = -0.5, which is what makes
    // the curve a straight line.
    config.DragCurve = Curve({{0, 1, -0.5f, -0.5f}, {1, 0.5f, -0.5f, -0.5f}}); // 1 - t / 2
    return config;
}

// Upright reference point at `position`, facing +z; its up axis tilted back by `lean` along -z.
RopeReference Reference(glm::vec3 position, float lean = 0) {
    // A lean of zero gives an up axis with no horizontal part, so the reference has no "behind"
    // and a reference distance adds nothing. Tests that use a distance pass a lean above zero.
    RopeReference r;
    r.Position = position;
    r.Up = glm::normalize(glm::vec3(0, 1, -lean));
    r.Forward = {0, 0, 1};
    return r;
}

// ---- main thread only ----

TEST(RopeBody, LoadStandsTheRopeUpFromTheBodysPosition) {
    // Two is the smallest resolution a body accepts, so the loop covers the limit as well as
    // ordinary ropes.
    for (int resolution : {2, 5, 20}) {
        PointBodyConfig config = Config();
        config.Resolution = resolution;
        RopeBody body(config, 0);
        // Without a queue the body still loads, but it registers with no lane and its thread ID
        // stays -1.
        body.Load(nullptr, 1, {1, 2, 3}, Reference({4, 0, 0}));
        ASSERT_TRUE(body.IsLoaded());
        EXPECT_EQ(body.ThreadID(), -1);
        ASSERT_EQ(body.Segments().size(), static_cast<size_t>(resolution));
        for (int i = 0; i < resolution; ++i) {
            EXPECT_EQ(body.Segments()[i].PosNow, glm::vec3(1, 2 + 0.5f * i, 3)) << i;
            EXPECT_EQ(body.Segments()[i].PosOld, body.Segments()[i].PosNow) << i;
        }
        // The length counts one step of 0.5 per point, not per gap: five points span 2.0 when
        // stood up, yet the full length is 2.5.
        EXPECT_FLOAT_EQ(body.FullLength(), 0.5f * resolution);
        for (int b = 0; b < RopeBody::DATA_CASH_SIZE; ++b) {
            EXPECT_TRUE(body.Buffer(b).Offsets.empty());
            // There is one entry per pair of neighbouring points, so five points need four. The
            // item offsets start empty because no items are connected.
            EXPECT_EQ(body.Buffer(b).TwinPointDatas.size(), static_cast<size_t>(resolution - 1));
        }
        EXPECT_EQ(body.Position(), glm::vec3(4, 0, 0)); // placed on the reference point at once
    }
}

TEST(RopeBody, ARopeOfFewerThanTwoPointsIsRaisedToTwo) {
    // The capture has to exist before the body, because the error is logged in the constructor and
    // is counted before Load runs.
    LogCapture log;
    PointBodyConfig config = Config();
    config.Resolution = 1;
    RopeBody body(config, 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    body.Load(nullptr, 1, {0, 0, 0}, Reference({0, 0, 0}));
    EXPECT_EQ(body.Segments().size(), 2u);
}

// One step of following: the inputs of the second Set call, and the direction and position it must
// lead to.
struct FollowCase {
    const char* name;
    glm::vec3 up;
    float distance;
    float speed, dt;
    glm::vec3 forward; // expected
    glm::vec3 position;
};

class RopeBodyFollow : public testing::TestWithParam<FollowCase> {};

TEST_P(RopeBodyFollow, TheBaseFollowsAPointBehindTheReference) {
    // The direction is the horizontal part of the up axis, normalized: (3, 4, 0) gives (1, 0, 0).
    // The base then moves towards reference + direction * distance by the fraction 5 * speed * dt,
    // held to at most one.
    const FollowCase c = GetParam();
    RopeBody body(Config(), 0);
    body.SetReferenceDistance(c.distance);
    RopeReference start;
    start.Position = {0, 0, 0};
    start.Up = {0, 1, 0};
    // The first call puts the base at the origin, so the expected positions of the second call are
    // measured from zero. Its upright axis keeps the distance from shifting this start.
    body.Set(false, start, 0, 0);
    ASSERT_EQ(body.Position(), glm::vec3(0));
    RopeReference now;
    now.Position = {10, 0, 0};
    now.Up = c.up;
    body.Set(true, now, c.speed, c.dt);
    ExpectNear(body.Forward(), c.forward, 1e-6f, c.name);
    ExpectNear(body.Position(), c.position, 1e-5f, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RopeBodyFollow,
    testing::Values(
        // fraction 5 * 2 * 0.05 = 0.5 of the way to (10, 0, 0) + forward * distance
        FollowCase{"half way", {0, 1, -1}, 2, 2, 0.05f, {0, 0, -1}, {5, 0, -1}},
        FollowCase{"fraction clamped to one", {3, 4, 0}, 1, 100, 1, {1, 0, 0}, {11, 0, 0}},
        FollowCase{"standing player stays", {1, 0, 0}, 1, 0, 0.1f, {1, 0, 0}, {0, 0, 0}},
        FollowCase{"upright reference has no behind", {0, 1, 1e-6f}, 3, 100, 1, {0, 0, 0}, {10, 0, 0}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in parameterized test names, so
        // the spaces of the readable case names are replaced.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(RopeBody, RopeLengthIsTheItemsBelowTheTopPlusTheExtra) {
    struct Case {
        int items;
        float size;
        float offDistance;
        float length;
    };
    for (Case c :
         {Case{3, 0.5f, 2, 3}, Case{0, 0.5f, 2, 2}, Case{1, 0.7f, 2, 2}, Case{4, 0.25f, 0.5f, 1.25f}}) {
        PointBodyConfig config = Config();
        config.OffDistance = c.offDistance;
        RopeBody body(config, 0);
        FakeTargets items(c.items, c.size);
        body.Connect(&items);
        body.RecalculateLength();
        EXPECT_FLOAT_EQ(body.FullLength(), c.length) << c.items << " items";
    }
}

TEST(RopeBody, ResizingGrowsAndShrinksTheOffsetsToTheItems) {
    RopeBody body(Config(), 0);
    // Declared after the body and so destroyed before it: the body's destructor runs when the
    // items it was connected to are already gone.
    FakeTargets items;
    items.items = {{0.5f}, {0.25f}, {0.75f}};
    body.Connect(&items);
    // The reference can be kept through the whole test because no request is sent here, so the
    // readable buffer does not change.
    const ThreadCopiedData& buffer = body.Buffer(body.ReadableBuffer());
    ASSERT_EQ(buffer.Offsets.size(), 3u);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(buffer.Offsets[k].VerticalSize, items.items[k].size) << k;
    // Changing the items does not reach the buffer by itself. The body notices the new count when
    // it is asked to resize.
    items.items.pop_back();
    body.TryToResize();
    EXPECT_EQ(buffer.Offsets.size(), 2u);
    body.Connect(nullptr);
    EXPECT_TRUE(buffer.Offsets.empty());
}

TEST(RopeBody, TheNextPointLiesAlongTheTopItemsUpAxis) {
    RopeBody body(Config(), 0);
    FakeTargets items;
    // With nothing connected there is no top item to build on, so the point falls back to zero and
    // no rotation.
    EXPECT_EQ(body.CalculateNextPoint().Position, glm::vec3(0));
    EXPECT_EQ(body.CalculateNextPoint().Rotation, glm::identity<glm::quat>());
    items.items = {{0.5f}, {0.2f}};
    body.Connect(&items);
    // First point appended at zero; the second one count * size of the item below up from there.
    const ThreadCopiedData& buffer = body.Buffer(body.ReadableBuffer());
    EXPECT_EQ(buffer.Offsets[0].Position, glm::vec3(0));
    ExpectNear(buffer.Offsets[1].Position, {0, 2 * 0.5f, 0}, 1e-6f);
    // The factor is the number of items, not one: two items with a top size of 0.2 give 2 * 0.2 =
    // 0.4 along the up axis.
    OffsetPoint next = body.CalculateNextPoint();
    ExpectNear(next.Position, {0, 2 * 0.2f, 0}, 1e-6f);
    EXPECT_EQ(next.VerticalSize, 0);
    // More points than items (an item was just taken): the top item stands in.
    items.items.pop_back();
    next = body.CalculateNextPoint();
    ExpectNear(next.Position, {0, 1 * 0.5f, 0}, 1e-6f);
    // With no items left the result is zero again, even though the buffer was not resized and
    // still holds its old points.
    items.items.clear();
    EXPECT_EQ(body.CalculateNextPoint().Position, glm::vec3(0));
}

// ---- with the queue and its workers ----

class ThreadedRopeBody : public testing::Test {
protected:
    // The pool must come before the queue: members are destroyed in reverse order, and the queue
    // waits for its batches, which need the workers. Two workers let one lane go on while the
    // other is held.
    ThreadPool pool{2};
    RopeQueue queue{pool, 2};
    float dt = 1.0f / 60;

    // One frame as the scene runs it: follow, take results and send, dispatch; then, so that each
    // frame sees the previous frame's result, wait for the workers.
    void Frame(RopeBody& body, const RopeReference& reference, float speed = 5) {
        // The base moves first because a result is placed relative to the current base. Taking the
        // result comes before dispatching, since a body with an untaken result sends nothing.
        body.Set(true, reference, speed, dt);
        body.ApplyLoop(reference.Forward);
        queue.DispatchLoop(dt);
        queue.WaitForAllLanes();
    }
};

TEST_F(ThreadedRopeBody, ThreeItemsOfHalfHeightSitAtZeroHalfAndOneAlongTheRope) {
    // Without gravity nothing bends the rope, so the items' resting places can be worked out
    // exactly.
    PointBodyConfig config = Config(0.8f, {0, 0, 0});
    config.OffDistance = 2;
    RopeBody body(config, -10);
    FakeTargets items(3, 0.5f);
    body.Connect(&items);
    const RopeReference reference = Reference({2, 1, 3});
    body.Load(&queue, 1, reference.Position, reference);
    EXPECT_FLOAT_EQ(body.FullLength(), 0.5f * config.Resolution); // until the pile says otherwise
    // Load set the length from the number of points even though items were connected. This
    // replaces it with (3 - 1) * 0.5 + 2 = 3.
    body.RecalculateLength();
    EXPECT_FLOAT_EQ(body.FullLength(), 3);
    // Ten seconds of simulated time, enough for the rope to shrink from its loaded length and come
    // to rest.
    for (int frame = 0; frame < 600; ++frame)
        Frame(body, reference);
    for (int k = 0; k < 3; ++k) {
        ExpectNear(items.items[k].position, reference.Position + glm::vec3(0, 0.5f * k, 0), 1e-3f);
        ExpectNear(items.items[k].rotation * glm::vec3(0, 1, 0), {0, 1, 0}, 1e-3f);
    }
    // The rope itself keeps the length asked for.
    float length = 0;
    // Written as i + 1 < size because size() is unsigned, and subtracting one from an empty list
    // would wrap round.
    for (size_t i = 0; i + 1 < body.Segments().size(); ++i)
        length += glm::length(body.Segments()[i + 1].PosNow - body.Segments()[i].PosNow);
    EXPECT_NEAR(length, 3, 1e-2f);
}

TEST_F(ThreadedRopeBody, AfterAChangeInItemsTwoResultsResizeAndTheThirdIsApplied) {
    RopeBody body(Config(), 0);
    FakeTargets items(2, 0.3f);
    body.Connect(&items);
    body.RecalculateLength();
    const RopeReference reference = Reference({0, 0, 0}, 0.2f);
    body.Load(&queue, 1, reference.Position, reference);
    // Load has already queued a request, so this dispatch makes a result ready before the first
    // frame, and that frame can take it.
    queue.DispatchLoop(dt);
    queue.WaitForAllLanes();
    // Load emptied both buffers: two results resize them, the third places the items.
    for (int frame = 0; frame < 2; ++frame) {
        Frame(body, reference);
        EXPECT_EQ(items.TotalPlaced(), 0) << frame;
    }
    Frame(body, reference);
    // Exactly one placement shows that neither of the two resizing results touched the items.
    EXPECT_EQ(items.items[0].placed, 1);
    EXPECT_EQ(items.items[1].placed, 1);
    for (int frame = 0; frame < 5; ++frame)
        Frame(body, reference);

    items.items.push_back({0.3f});
    body.RecalculateLength();
    const int before = items.TotalPlaced();
    for (int frame = 0; frame < 2; ++frame) {
        // Read before the frame, because this is the buffer whose result the frame takes and
        // resizes. Sending the next request then switches to the other one.
        const int resized = body.CurrentID();
        Frame(body, reference);
        EXPECT_EQ(items.TotalPlaced(), before) << "resize " << frame;
        EXPECT_EQ(body.Buffer(resized).Offsets.size(), 3u) << "resize " << frame;
    }
    Frame(body, reference);
    EXPECT_EQ(items.items[2].placed, 1);
    // The result that follows the resizes places the whole pile, old items included, hence three
    // more placements.
    EXPECT_EQ(items.TotalPlaced(), before + 3);

    // Taking an item away goes the same way.
    items.items.pop_back();
    body.RecalculateLength();
    const int kept = items.TotalPlaced();
    Frame(body, reference);
    Frame(body, reference);
    EXPECT_EQ(items.TotalPlaced(), kept);
    Frame(body, reference);
    EXPECT_EQ(items.TotalPlaced(), kept + 2);
}

TEST_F(ThreadedRopeBody, TheShapeIsShiftedOntoTheCurrentBaseAndFlyingItemsAreLeftAlone) {
    RopeBody body(Config(), -10);
    FakeTargets items(4, 0.4f);
    body.Connect(&items);
    body.RecalculateLength();
    body.SetReferenceDistance(0.3f);
    RopeReference reference = Reference({0, 1, 0}, 0.5f);
    body.Load(&queue, 1, reference.Position, reference);
    // An item in flight still counts towards the pile's size. It is skipped when positions are
    // handed out, so nothing needs resizing when it returns.
    items.items[2].sent = true;
    for (int frame = 0; frame < 120; ++frame) {
        // Walk in a circle, so the base has always moved since the request went out.
        float a = 0.05f * frame;
        reference.Position = {3 * std::cos(a), 1, 3 * std::sin(a)};
        Frame(body, reference);
        // The bottom item must match the base of this frame, not the one the worker was given a
        // frame earlier. The check is skipped until a result has been applied.
        if (items.items[0].placed > 0) ExpectNear(items.items[0].position, body.Position(), 1e-5f);
    }
    // The first three frames place nothing: one runs the first request and two resize the buffers.
    // That leaves 117 placements, and 100 allows some slack.
    EXPECT_GT(items.items[0].placed, 100);
    EXPECT_EQ(items.items[2].placed, 0);
    items.items[2].sent = false;
    Frame(body, reference);
    EXPECT_EQ(items.items[2].placed, 1);
    for (const auto& item : items.items)
        EXPECT_TRUE(test::IsFinite(item.position));
}

TEST_F(ThreadedRopeBody, ARopeTooShortForItsItemsIsReportedWhenTheResultIsTaken) {
    PointBodyConfig config = Config(0.8f, {0, 0, 0});
    // The length comes to (4 - 1) * 0.5 - 1 = 0.5.
    config.OffDistance = -1; // a rope of 0.5 under items reaching 1.5
    RopeBody body(config, -10);
    FakeTargets items(4, 0.5f);
    body.Connect(&items);
    const RopeReference reference = Reference({0, 0, 0});
    body.Load(&queue, 1, reference.Position, reference);
    body.RecalculateLength();
    // Created after the setup, so that the message can only have come from the frames below.
    LogCapture log;
    for (int frame = 0; frame < 300; ++frame)
        Frame(body, reference);
    EXPECT_TRUE(log.Contains("Not Enough Length"));
    // The report does not stop the result from being applied: the items are still placed, at
    // finite positions.
    EXPECT_GT(items.items[0].placed, 0);
    for (const auto& item : items.items)
        EXPECT_TRUE(test::IsFinite(item.position));
}

TEST_F(ThreadedRopeBody, TwoBodiesOnTheSameLaneBothSettle) {
    RopeBody a(Config(), -10), b(Config(), -10);
    FakeTargets itemsA(5, 0.3f), itemsB(2, 0.6f);
    a.Connect(&itemsA);
    b.Connect(&itemsB);
    a.RecalculateLength();
    b.RecalculateLength();
    const RopeReference ra = Reference({0, 0, 0}), rb = Reference({5, 0, 0});
    // The second argument identifies the body's requests within a lane. It has to differ between
    // bodies sharing one, or their requests would replace each other.
    a.Load(&queue, 1, ra.Position, ra);
    b.Load(&queue, 2, rb.Position, rb);
    RopeBody c(Config(), -10); // lane 0 again, alongside a
    c.Load(&queue, 3, rb.Position, rb);
    EXPECT_EQ(a.ThreadID(), 0);
    EXPECT_EQ(b.ThreadID(), 1);
    EXPECT_EQ(c.ThreadID(), 0);
    for (int frame = 0; frame < 30; ++frame) {
        // The Frame helper dispatches after a single body. Here every body sends first, so that
        // the requests of the two bodies on lane 0 leave in the same batch.
        for (RopeBody* body : {&a, &b, &c})
            body->Set(true, body == &a ? ra : rb, 5, dt);
        for (RopeBody* body : {&a, &b, &c})
            body->ApplyLoop({0, 0, 1});
        queue.DispatchLoop(dt);
        queue.WaitForAllLanes();
    }
    // Of the 30 frames the first three place nothing, which leaves 27 placements.
    EXPECT_GT(itemsA.items[4].placed, 20);
    EXPECT_GT(itemsB.items[1].placed, 20);
    ExpectNear(itemsA.items[0].position, ra.Position, 1e-5f);
    ExpectNear(itemsB.items[0].position, rb.Position, 1e-5f);
}

// Puts a request that holds its worker ahead of a body's request in the same lane.
class LaneHold {
public:
    // The request carries no points, so its callback is all that matters. The ID of -1 keeps it
    // from replacing a body's request in the lane.
    LaneHold(int lane) : m_Rope(std::vector<PhysicsSegment>{}) {
        m_Rope.data.InstanceID = -1;
        m_Rope.data.ThreadID = lane;
        m_Rope.data.Callback = [this] {
            std::unique_lock lock(m_Lock);
            // The time limit lets a failing test end instead of blocking the worker for good. The
            // predicate covers a release that came before the wait began.
            m_Changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_Released; });
        };
    }
    // Has to be called before the body sends its request, since a lane runs its requests in the
    // order they were first asked for.
    void QueueUp(RopeQueue& queue) { queue.QueueUp(m_Rope.data); }
    void Release() {
        // The flag changes under the lock, so the waiting worker cannot miss the notification
        // between testing the flag and going to sleep.
        std::lock_guard lock(m_Lock);
        m_Released = true;
        m_Changed.notify_all();
    }

private:
    test::RopeRequest m_Rope;
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    bool m_Released = false;
};

TEST_F(ThreadedRopeBody, WhileItsRequestIsOutTheBodySendsNothingAndWorksOnTheOtherBuffer) {
    RopeBody body(Config(), -10);
    FakeTargets items(3, 0.4f);
    body.Connect(&items);
    body.RecalculateLength();
    const RopeReference reference = Reference({0, 0, 0}, 0.3f);
    body.Load(&queue, 1, reference.Position, reference);
    // Enough frames to get past the resizing results, so that both buffers have three offsets and
    // the items are being placed.
    for (int frame = 0; frame < 10; ++frame)
        Frame(body, reference);

    LaneHold hold(body.ThreadID());
    hold.QueueUp(queue);
    body.Set(true, reference, 5, dt);
    body.ApplyLoop(reference.Forward); // takes last frame's result, sends a request behind the hold
    // Sending has switched buffers, so this is now the one the held worker will write, and the
    // body may read or resize only the other.
    const int written = body.CurrentID();
    queue.DispatchLoop(dt);
    ASSERT_TRUE(body.HasDispatchedRequest());
    EXPECT_EQ(body.ReadableBuffer(), 1 - written);

    // Frames go on while the worker is held: no second request, no results, nothing placed.
    const int placed = items.TotalPlaced();
    for (int frame = 0; frame < 3; ++frame) {
        body.Set(true, reference, 5, dt);
        body.ApplyLoop(reference.Forward);
        EXPECT_FALSE(queue.IsPending(body.ThreadID(), 1));
        queue.DispatchLoop(dt);
    }
    EXPECT_EQ(items.TotalPlaced(), placed);
    EXPECT_EQ(body.CurrentID(), written);

    // The next point comes from the last applied result; resizing changes only that buffer.
    const ThreadCopiedData& applied = body.Buffer(1 - written);
    // The expected point follows the top item's own up axis in the applied buffer, three items *
    // 0.4 = 1.2 along it.
    const glm::quat top = applied.Offsets.back().Rotation;
    OffsetPoint next = body.CalculateNextPoint();
    ExpectNear(next.Position, (top * glm::vec3(0, 1, 0)) * 3.0f * 0.4f, 1e-5f);
    items.items.push_back({0.4f});
    // An item arrives while the worker owns one buffer. Growing that buffer too would change
    // memory the worker is writing.
    body.TryToResize();
    EXPECT_EQ(applied.Offsets.size(), 4u);

    hold.Release();
    queue.WaitForAllLanes();
    EXPECT_FALSE(body.HasDispatchedRequest());
    EXPECT_EQ(body.Buffer(written).Offsets.size(), 3u); // written by the worker, never resized meanwhile
    // That result resizes its buffer; the other is already resized, so the next one is applied.
    Frame(body, reference);
    EXPECT_EQ(items.TotalPlaced(), placed);
    Frame(body, reference);
    EXPECT_EQ(items.items[3].placed, 1);
}

// A request passes through three stages: with the worker, finished, and taken. The body may send
// again after the last one, not as soon as the worker is done.
TEST_F(ThreadedRopeBody, AFinishedResultNotYetTakenStillBlocksNewRequests) {
    RopeBody body(Config(), -10);
    const RopeReference reference = Reference({0, 0, 0});
    body.Load(&queue, 1, reference.Position, reference);
    queue.DispatchLoop(dt);
    queue.WaitForAllLanes(); // finished; the worker is done with it, but it is not taken yet
    EXPECT_FALSE(body.HasDispatchedRequest());
    // Once the worker has finished, the buffer it wrote becomes the readable one, even before the
    // result is taken.
    EXPECT_EQ(body.ReadableBuffer(), body.CurrentID());
    // Asking directly has no effect here, because a new request would reuse the rope before its
    // finished result was applied.
    body.SendRequest(reference.Forward);
    EXPECT_FALSE(queue.IsPending(body.ThreadID(), 1));
    body.ApplyLoop(reference.Forward); // takes it, then sends
    EXPECT_TRUE(queue.IsPending(body.ThreadID(), 1));
}

TEST_F(ThreadedRopeBody, DestroyingABodyWaitsForItsRequestOutWithAWorker) {
    auto body = std::make_unique<RopeBody>(Config(), -10);
    FakeTargets items(3, 0.4f);
    body->Connect(&items);
    const RopeReference reference = Reference({0, 0, 0});
    body->Load(&queue, 1, reference.Position, reference);
    const int lane = body->ThreadID();
    Frame(*body, reference);

    LaneHold hold(lane);
    hold.QueueUp(queue);
    body->ApplyLoop(reference.Forward);
    queue.DispatchLoop(dt);
    ASSERT_TRUE(body->HasDispatchedRequest());
    // Atomic because the releasing thread writes it while the main thread is inside the body's
    // destructor.
    std::atomic<bool> released{false};
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // Set before the hold is released. If the destructor waits for the worker, it cannot
        // return before this is true.
        released = true;
        hold.Release();
    });
    // Blocks until the hold lets go and the worker has finished with the rope's points and
    // buffers.
    body.reset();
    EXPECT_TRUE(released.load());
    EXPECT_FALSE(queue.IsBusy(lane));
    EXPECT_EQ(queue.SubmissionCount(lane), 0);
    // The thread refers to the hold and the flag on this stack frame, so it must end before they
    // do.
    releaser.join();
}

TEST_F(ThreadedRopeBody, DestroyingABodyDropsItsPendingRequest) {
    {
        RopeBody body(Config(), -10);
        const RopeReference reference = Reference({0, 0, 0});
        body.Load(&queue, 1, reference.Position, reference);
        // Load queues the first request itself, but nothing has been dispatched, so it is still
        // pending when the body goes out of scope.
        EXPECT_TRUE(queue.IsPending(0, 1));
    }
    EXPECT_FALSE(queue.IsPending(0, 1));
    EXPECT_EQ(queue.SubmissionCount(0), 0);
    queue.DispatchLoop(dt); // would touch the destroyed rope if the request had stayed
    queue.WaitForAllLanes();
}

// Many piles on both lanes, frames not waiting for the workers, items coming and going, piles
// destroyed mid-flight. Run under ThreadSanitizer this checks the hand-over between threads.
TEST_F(ThreadedRopeBody, ManyPilesRunAlongsideTheWorkers) {
    constexpr int PILES = 12;
    std::vector<std::unique_ptr<RopeBody>> bodies;
    std::vector<std::unique_ptr<FakeTargets>> piles;
    for (int p = 0; p < PILES; ++p) {
        // Piles start with 5 to 16 items, so the requests sharing a lane differ in size.
        piles.push_back(std::make_unique<FakeTargets>(5 + p, 0.2f));
        bodies.push_back(std::make_unique<RopeBody>(Config(), 0));
        bodies[p]->Connect(piles[p].get());
        bodies[p]->RecalculateLength();
        bodies[p]->SetReferenceDistance(0.2f);
        RopeReference r = Reference({float(p), 1, 0}, 0.4f);
        bodies[p]->Load(&queue, p + 1, r.Position, r);
    }
    for (int frame = 0; frame < 400; ++frame) {
        for (int p = 0; p < PILES; ++p) {
            if (!bodies[p]) continue;
            float a = 0.03f * frame + p;
            RopeReference r = Reference({p + std::cos(a), 1, std::sin(a)}, 0.4f);
            bodies[p]->Set(true, r, 4, dt);
            // 37 is more than the number of piles, so at most one pile changes in a frame. As 37
            // is odd, a pile's turns alternate between even and odd frames: it loses and gains an
            // item by turns and never runs empty.
            if (frame % 37 == p) { // an item arrives or leaves
                if (frame % 2)
                    piles[p]->items.push_back({0.2f});
                else
                    piles[p]->items.pop_back();
                bodies[p]->RecalculateLength();
                OffsetPoint next = bodies[p]->CalculateNextPoint();
                EXPECT_TRUE(test::IsFinite(next.Position));
            }
            bodies[p]->ApplyLoop(r.Forward);
        }
        // Destroyed after sending and before the dispatch, at a moment when the request may be
        // pending or still with a worker. The destructor has to cope with either.
        if (frame == 200) bodies[3].reset();
        if (frame == 250) bodies[8].reset();
        queue.DispatchLoop(dt);
    }
    // Then frames that wait for the workers: every pile settles on its current items.
    for (int frame = 0; frame < 6; ++frame) {
        queue.WaitForAllLanes();
        for (int p = 0; p < PILES; ++p)
            if (bodies[p]) bodies[p]->ApplyLoop({0, 0, 1});
        queue.DispatchLoop(dt);
    }
    queue.WaitForAllLanes();
    for (int p = 0; p < PILES; ++p) {
        if (!bodies[p]) continue;
        for (const auto& item : piles[p]->items)
            EXPECT_GT(item.placed, 0) << p;
        for (const auto& item : piles[p]->items)
            EXPECT_TRUE(test::IsFinite(item.position)) << p;
    }
    // The bodies go while the queue still exists. Both counts reach zero only if each body,
    // including the two destroyed earlier, gave up its lane exactly once.
    bodies.clear();
    EXPECT_EQ(queue.SubmissionCount(0) + queue.SubmissionCount(1), 0);
}

} // namespace
} // namespace mq
