/*
 * Runs queued callables on worker threads that share one ring buffer, two counts and a stop flag
 * under a single mutex. Callers append at the tail and wake one worker; it takes the head item,
 * wakes another if more remain, and runs the item with the mutex released. The worker that finds
 * both counts at zero wakes those waiting for idleness.
 */
#include "engine/jobs/thread_pool.h"

#include <utility>

namespace mq {

ThreadPool::ThreadPool(int workerCount) : m_Waiting(16) {
    if (workerCount < 1) workerCount = 1;
    m_Workers.reserve(static_cast<size_t>(workerCount));
    for (int i = 0; i < workerCount; ++i)
        m_Workers.emplace_back([this] { WorkerLoop(); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(m_Lock);
        m_Stopping = true;
    }
    m_HasWork.notify_all();
    for (auto& worker : m_Workers)
        worker.join();
}

void ThreadPool::Run(Work work) {
    RunAll(std::span<Work>(&work, 1));
}

void ThreadPool::RunAll(std::span<Work> works) {
    if (works.empty()) return;
    {
        std::lock_guard lock(m_Lock);
        for (Work& work : works) {
            if (m_Count == m_Waiting.size()) Grow();
            // With 16 slots, head 14 and count 3, the item lands in slot (14 + 3) % 16 = 1.
            m_Waiting[(m_Head + m_Count) % m_Waiting.size()] = std::move(work);
            ++m_Count;
        }
    }
    m_HasWork.notify_one();
}

void ThreadPool::WaitIdle() {
    std::unique_lock lock(m_Lock);
    m_Idle.wait(lock, [this] { return m_Count == 0 && m_Running == 0; });
}

void ThreadPool::Grow() {
    std::vector<Work> bigger(m_Waiting.size() * 2);
    for (size_t i = 0; i < m_Count; ++i)
        bigger[i] = std::move(m_Waiting[(m_Head + i) % m_Waiting.size()]);
    m_Waiting = std::move(bigger);
    m_Head = 0;
}

void ThreadPool::WorkerLoop() {
    std::unique_lock lock(m_Lock);
    for (;;) {
        m_HasWork.wait(lock, [this] { return m_Count > 0 || m_Stopping; });
        if (m_Count == 0) return; // stopping, and everything handed in has been taken
        Work work = std::move(m_Waiting[m_Head]);
        m_Waiting[m_Head] = nullptr;
        m_Head = (m_Head + 1) % m_Waiting.size();
        --m_Count;
        // Raised under the same lock hold that lowers m_Count, so WaitIdle cannot see both at zero
        // in between.
        ++m_Running;
        const bool more = m_Count > 0;
        lock.unlock();
        if (more) m_HasWork.notify_one();
        work();
        work = nullptr; // release what the item holds before it counts as finished
        lock.lock();
        --m_Running;
        if (m_Count == 0 && m_Running == 0) m_Idle.notify_all();
    }
}

} // namespace mq
