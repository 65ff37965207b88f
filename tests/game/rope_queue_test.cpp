/*
 * Checks the queue that carries rope requests to worker threads through a fixed number of lanes. A
 * body registers for a lane and queues requests under its own ID, and a newer request replaces one
 * still pending. A dispatch hands each idle lane its pending requests as one batch, and a busy
 * lane keeps its requests for a later dispatch. The tests watch this through request callbacks,
 * which run on the workers, and through the simulated points, which they read after waiting for
 * the lane.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/log.h"
#include "game/rope/rope_queue.h"
#include "rope_test_support.h"

namespace mq {
namespace {

using test::RopeRequest;
using test::StraightRope;

// Holds a worker inside a request's callback until the test lets it go.
class Hold {
public:
    // The flag is set under the lock and the worker waits on a predicate, so a release that comes
    // before the wait is not lost.
    void Release() {
        std::lock_guard lock(m_Lock);
        m_Released = true;
        m_Changed.notify_all();
    }
    // Returns once the worker is inside the callback, or after ten seconds, so that a request that
    // never runs cannot hang the test.
    void WaitUntilReached() {
        std::unique_lock lock(m_Lock);
        m_Changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_Reached; });
    }
    // The callback to put in the request.
    std::function<void()> Callback() {
        // The callback keeps a pointer to this object, so the object must outlive the request that
        // carries it. Both sides share one condition variable, and their predicates make a wake-up
        // meant for the other harmless.
        return [this] {
            std::unique_lock lock(m_Lock);
            m_Reached = true;
            m_Changed.notify_all();
            m_Changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_Released; });
        };
    }

private:
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    bool m_Reached = false;
    bool m_Released = false;
};

TEST(RopeQueue, RegistersWithTheLeastUsedLaneAndFillsFreedLanesFirst) {
    ThreadPool pool(1);
    RopeQueue queue(pool, 2);
    EXPECT_EQ(queue.ThreadCount(), 2);
    EXPECT_EQ(queue.RegistrationThread(), 0);
    EXPECT_EQ(queue.RegistrationThread(), 1);
    EXPECT_EQ(queue.RegistrationThread(), 0);
    EXPECT_EQ(queue.SubmissionCount(0), 2);
    EXPECT_EQ(queue.SubmissionCount(1), 1);
    // The counts go from (2, 1) to (0, 1). The next registrations make them (1, 1), then (2, 1),
    // and the last one goes to lane 1.
    queue.DismissRegistration(0);
    queue.DismissRegistration(0);
    EXPECT_EQ(queue.RegistrationThread(), 0);
    EXPECT_EQ(queue.RegistrationThread(), 0); // lane 0 now ties with lane 1 and is lower
    EXPECT_EQ(queue.RegistrationThread(), 1);
}

TEST(RopeQueue, DismissingFromALaneWithoutBodiesIsRefused) {
    LogCapture log;
    ThreadPool pool(1);
    RopeQueue queue(pool, 2);
    queue.RegistrationThread();
    // One lane with no bodies, one just past the end, and the -1 that stands for no lane. Each
    // must be refused without changing any count.
    for (int lane : {1, 2, -1})
        queue.DismissRegistration(lane);
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_EQ(queue.SubmissionCount(0), 1);
    EXPECT_EQ(queue.SubmissionCount(1), 0);
    EXPECT_EQ(queue.RegistrationThread(), 1);
}

TEST(RopeQueue, WithoutLanesNothingIsRegisteredOrQueued) {
    ThreadPool pool(1);
    // A negative number of lanes is treated as zero.
    for (int lanes : {0, -2}) {
        RopeQueue queue(pool, lanes);
        EXPECT_EQ(queue.ThreadCount(), 0);
        EXPECT_EQ(queue.RegistrationThread(), -1);
        PointData data;
        data.ThreadID = 0;
        EXPECT_FALSE(queue.QueueUp(data));
        // With no lanes there is nothing to hand over, and the call must simply return.
        queue.DispatchLoop(0.1f);
    }
}

TEST(RopeQueue, ANewerRequestReplacesTheBodysPendingOne) {
    ThreadPool pool(1);
    RopeQueue queue(pool, 2);
    PointData a;
    a.InstanceID = 7;
    a.ThreadID = 1;
    a.FullLength = 1;
    EXPECT_TRUE(queue.QueueUp(a));
    a.FullLength = 2;
    EXPECT_TRUE(queue.QueueUp(a));
    EXPECT_TRUE(queue.IsPending(1, 7));
    EXPECT_FALSE(queue.IsPending(0, 7));
    // With two lanes the valid numbers are 0 and 1, so lane 2 is refused.
    PointData stray = a;
    stray.ThreadID = 2;
    EXPECT_FALSE(queue.QueueUp(stray));
    // One withdrawal is enough after two requests, because the second took the first one's place
    // instead of joining it.
    queue.Withdraw(1, 7);
    EXPECT_FALSE(queue.IsPending(1, 7));
}

// ---- with the workers ----

struct Lanes {
    // Declared before the queue so that it is destroyed after it, since the queue's destructor
    // waits for work running on these threads.
    ThreadPool pool{2};
    RopeQueue queue{pool, 2};
};

std::unique_ptr<RopeRequest> Request(int id, int lane, glm::vec3 start) {
    // Four points one unit apart, which matches the full length of 3 set below, so the rope starts
    // unstretched. A heap object keeps its address while a test's list of requests grows.
    auto r = std::make_unique<RopeRequest>(StraightRope({0, 0, 0}, {0, 1, 0}, 4, 1));
    r->data.InstanceID = id;
    r->data.ThreadID = lane;
    r->data.StartPoint = start;
    r->data.FullLength = 3;
    // One pass is enough to pin the first point to the start point. With zero passes it moves
    // freely, which the frame time test relies on.
    r->data.ConstApplyCount = 1;
    r->data.MinY = -10;
    return r;
}

TEST(ThreadedRopeQueue, EachLaneGetsItsPendingRequestsAsOneBatchInFirstAskedOrder) {
    Lanes lanes;
    std::mutex lock;
    std::vector<int> order[2];
    std::vector<std::unique_ptr<RopeRequest>> requests;
    // Odd IDs go to lane 1 and even ones to lane 0. The IDs are not in sorted order, so ordering
    // by ID would give a different result from ordering by time of asking.
    for (int id : {5, 3, 9, 4}) {
        int lane = id % 2;
        requests.push_back(Request(id, lane, {float(id), 0, 0}));
        requests.back()->data.Callback = [&, id, lane] {
            // The two lanes may run at the same time on different workers, so their records share
            // a lock.
            std::lock_guard guard(lock);
            order[lane].push_back(id);
        };
        EXPECT_TRUE(lanes.queue.QueueUp(requests.back()->data));
    }
    // Asking again keeps a body's place in the line.
    requests[0]->data.StartPoint = {50, 0, 0};
    // Body 5 asked first and now asks again with a new start point. It must still run before 3 and
    // 9, but with the new data.
    lanes.queue.QueueUp(requests[0]->data);

    lanes.queue.DispatchLoop(0.1f);
    // Requests leave the pending list at the handover, whether or not a worker has begun on them.
    EXPECT_FALSE(lanes.queue.IsPending(1, 5));
    lanes.queue.WaitForAllLanes();
    EXPECT_EQ(order[1], (std::vector<int>{5, 3, 9}));
    EXPECT_EQ(order[0], (std::vector<int>{4}));
    // The latest request was the one simulated: its base is pinned where it asked.
    EXPECT_EQ(requests[0]->segments[0].PosNow, glm::vec3(50, 0, 0));
    EXPECT_EQ(requests[1]->segments[0].PosNow, glm::vec3(3, 0, 0));

    lanes.queue.DispatchLoop(0.1f); // nothing pending: nothing runs again
    lanes.queue.WaitForAllLanes();
    EXPECT_EQ(order[1].size(), 3u);
}

TEST(ThreadedRopeQueue, ABusyLaneIsSkippedFromTheHandoverOnAndItsRequestsKeepBeingReplaced) {
    Lanes lanes;
    Hold hold;
    auto blocker = Request(1, 0, {0, 0, 0});
    blocker->data.Callback = hold.Callback();
    lanes.queue.QueueUp(blocker->data);
    lanes.queue.DispatchLoop(0.1f);
    // Busy at once, whether or not the worker has started.
    EXPECT_TRUE(lanes.queue.IsBusy(0));

    std::atomic<int> runs{0};
    auto waiting = Request(2, 0, {1, 0, 0});
    waiting->data.Callback = [&] { runs.fetch_add(1); };
    auto other = Request(3, 1, {0, 0, 0});
    std::atomic<bool> otherRan{false};
    other->data.Callback = [&] { otherRan = true; };
    lanes.queue.QueueUp(waiting->data);
    lanes.queue.QueueUp(other->data);
    hold.WaitUntilReached();
    // Lane 0 stays busy throughout, so each dispatch leaves request 2 pending and it is replaced
    // with start points 2, 3 and finally 4.
    for (int frame = 0; frame < 3; ++frame) {
        lanes.queue.DispatchLoop(0.1f);
        EXPECT_TRUE(lanes.queue.IsPending(0, 2)) << frame;
        waiting->data.StartPoint = {2.0f + frame, 0, 0};
        lanes.queue.QueueUp(waiting->data);
    }
    // Waits for lane 1 alone. Waiting for all lanes here would block on the held worker.
    lanes.queue.WaitForLane(1);
    EXPECT_TRUE(otherRan.load()); // the other lane carries on
    EXPECT_EQ(runs.load(), 0);

    hold.Release();
    lanes.queue.WaitForLane(0);
    EXPECT_FALSE(lanes.queue.IsBusy(0));
    // The waiting request is not sent by itself when the lane frees up; it takes another dispatch.
    // Four requests were queued for it, and one run follows.
    lanes.queue.DispatchLoop(0.1f);
    lanes.queue.WaitForAllLanes();
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(waiting->segments[0].PosNow, glm::vec3(4, 0, 0)); // the newest of the replaced requests
}

TEST(ThreadedRopeQueue, TheBatchUsesTheFrameTimeAtDispatch) {
    Lanes lanes;
    auto r = Request(1, 0, {0, 0, 0});
    // The rope starts high above the start point, so a pinned base would be plain to see in the
    // result.
    r->segments = StraightRope({0, 10, 0}, {0, 1, 0}, 2, 1);
    r->data.ConstApplyCount = 0;
    r->data.Gravity = {0, -1, 0};
    lanes.queue.QueueUp(r->data);
    lanes.queue.DispatchLoop(0.25f);
    lanes.queue.WaitForAllLanes();
    // One step changes the height by gravity times the frame time: 10 - 1 * 0.25 = 9.75.
    EXPECT_FLOAT_EQ(r->segments[0].PosNow.y, 9.75f);
}

TEST(ThreadedRopeQueue, DestroyingTheQueueWaitsForBatchesOutWithWorkers) {
    ThreadPool pool(2);
    auto r = Request(1, 0, {0, 0, 0});
    std::atomic<bool> finished{false};
    r->data.Callback = [&] {
        // The delay leaves time for a destructor that did not wait to return first, in which case
        // the flag would still be false.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        finished = true;
    };
    {
        // The queue lives in an inner scope so that its destructor runs before the check, while
        // the pool and the request still exist.
        RopeQueue queue(pool, 2);
        queue.QueueUp(r->data);
        queue.DispatchLoop(0.1f);
    }
    EXPECT_TRUE(finished.load());
}

} // namespace
} // namespace mq
