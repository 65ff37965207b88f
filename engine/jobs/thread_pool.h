#pragma once
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace mq {

// A fixed set of worker threads that run work items in the order they were handed in.
// Work items must not throw. Destruction first runs every item already handed in, then joins
// the workers, so nothing handed in is dropped.
class ThreadPool {
public:
    using Work = std::function<void()>;

    // At least one worker is always started.
    explicit ThreadPool(int workerCount);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    int WorkerCount() const { return static_cast<int>(m_Workers.size()); }

    // Hands a work item to the workers; callable from any thread, also from inside a work item.
    // The waiting line keeps its storage, so a steady stream of small items (a callable that fits
    // the inline storage of std::function, such as a pointer and an int) does not allocate.
    void Run(Work work);
    // Hands several items over at once (moving them out of `works`). Waking a sleeping worker is
    // the dear part of a hand-over; the caller wakes one, and each worker that finds more items
    // waiting wakes the next.
    void RunAll(std::span<Work> works);

    // Blocks until every item handed in so far, and any they handed in, has finished.
    // Must not be called from inside a work item.
    void WaitIdle();

private:
    void WorkerLoop();
    void Grow();

    std::mutex m_Lock;
    std::condition_variable m_HasWork;
    std::condition_variable m_Idle;
    std::vector<Work> m_Waiting; // a ring: m_Count items from m_Head
    size_t m_Head = 0;
    size_t m_Count = 0;
    int m_Running = 0;
    bool m_Stopping = false;
    std::vector<std::thread> m_Workers;
};

} // namespace mq
