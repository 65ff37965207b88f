/*
 * Checks that a thread pool runs each item it is handed once, keeps their order with a single
 * worker, and finishes outstanding work before WaitIdle returns or its destructor ends. Gates hold
 * workers at known points, so the tests need not rely on lucky timing. Items write to the test's
 * locals by reference, so those locals have to stay alive until the pool has run them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "engine/jobs/thread_pool.h"

namespace mq {
namespace {

// A one-shot gate a work item can wait at; opening it from the test releases the item.
class Gate {
public:
    // The flag is set under the lock, so a waiter cannot miss it between its check and its sleep.
    // The gate stays open, and a later Wait returns at once.
    void Open() {
        std::lock_guard lock(m_Lock);
        m_Open = true;
        m_Changed.notify_all();
    }
    // False when the gate stayed shut for the whole timeout.
    bool Wait(std::chrono::seconds timeout = std::chrono::seconds(10)) {
        std::unique_lock lock(m_Lock);
        // The predicate covers spurious wakeups and a gate opened beforehand; on a timeout its
        // last value is returned.
        return m_Changed.wait_for(lock, timeout, [this] { return m_Open; });
    }

private:
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    bool m_Open = false;
};

TEST(ThreadedThreadPool, EveryItemRunsExactlyOnce) {
    struct Case {
        int workers;
        int items;
    };
    for (Case c : {Case{1, 1}, Case{1, 100}, Case{2, 100}, Case{4, 1000}}) {
        // Declared before the pool, so it is destroyed after it. Atomics cannot be moved, so the
        // vector gets its full size here.
        std::vector<std::atomic<int>> runs(static_cast<size_t>(c.items));
        ThreadPool pool(c.workers);
        for (int i = 0; i < c.items; ++i)
            pool.Run([&runs, i] { runs[i].fetch_add(1); });
        pool.WaitIdle();
        for (int i = 0; i < c.items; ++i)
            EXPECT_EQ(runs[i].load(), 1) << c.workers << " workers, item " << i;
    }
}

TEST(ThreadedThreadPool, KeepsAtLeastOneWorker) {
    for (int asked : {0, -3}) {
        ThreadPool pool(asked);
        EXPECT_EQ(pool.WorkerCount(), 1);
        std::atomic<bool> ran{false};
        pool.Run([&] { ran = true; });
        pool.WaitIdle();
        EXPECT_TRUE(ran.load());
    }
}

TEST(ThreadedThreadPool, TwoWorkersRunTwoItemsAtOnce) {
    ThreadPool pool(2);
    Gate first, second;
    std::atomic<bool> firstSawSecond{false}, secondSawFirst{false};
    // Each item waits for the other to start: with one item at a time both would time out.
    pool.Run([&] {
        // Each item opens its own gate before waiting at the other; the reverse order would block
        // both until the timeout.
        first.Open();
        firstSawSecond = second.Wait();
    });
    pool.Run([&] {
        second.Open();
        secondSawFirst = first.Wait();
    });
    pool.WaitIdle();
    EXPECT_TRUE(firstSawSecond.load());
    EXPECT_TRUE(secondSawFirst.load());
}

TEST(ThreadedThreadPool, OneWorkerRunsItemsInHandInOrderPastItsFirstCapacity) {
    // Needs no lock: the single worker makes all the pushes, and the test reads only after the
    // pool is gone.
    std::vector<int> order;
    Gate release;
    {
        ThreadPool pool(1);
        pool.Run([&] { release.Wait(); });
        // Queued while the worker is held, so the waiting line has to grow several times.
        for (int i = 0; i < 100; ++i)
            pool.Run([&order, i] { order.push_back(i); });
        release.Open();
        pool.WaitIdle();
    }
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(order[i], i);
}

TEST(ThreadedThreadPool, DestructionRunsWhatWasHandedIn) {
    std::atomic<int> done{0};
    Gate release;
    {
        ThreadPool pool(2);
        pool.Run([&] {
            release.Wait();
            done.fetch_add(1);
        });
        for (int i = 0; i < 50; ++i)
            pool.Run([&] { done.fetch_add(1); });
        // There is no WaitIdle here, so the destructor alone has to see all 51 items through: the
        // gated one and the 50 behind it.
        release.Open();
    }
    EXPECT_EQ(done.load(), 51);
}

TEST(ThreadedThreadPool, ItemsMayHandInMoreItems) {
    std::atomic<int> depth{0};
    ThreadPool pool(2);
    std::function<void()> step = [&] {
        // fetch_add returns the old value, so the sum is this item's number: items 1 to 19 hand in
        // another, the 20th does not.
        if (depth.fetch_add(1) + 1 < 20) pool.Run(step);
    };
    pool.Run(step);
    pool.WaitIdle();
    EXPECT_EQ(depth.load(), 20);
}

TEST(ThreadedThreadPool, WaitIdleWaitsForRunningItems) {
    ThreadPool pool(2);
    std::atomic<int> finished{0};
    for (int i = 0; i < 8; ++i)
        pool.Run([&] {
            // The sleep keeps items running after the queue has emptied, so a wait that only
            // watched the queue would return too early.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            finished.fetch_add(1);
        });
    pool.WaitIdle();
    EXPECT_EQ(finished.load(), 8);
}

} // namespace
} // namespace mq
