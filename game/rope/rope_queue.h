#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/jobs/thread_pool.h"
#include "engine/scene/object.h"
#include "game/rope/rope_records.h"

namespace mq {

// The level's rope queue: collects one request per body and frame and hands them, batched per
// lane, to the thread pool. Each lane has at most one batch out at a time.
//
// Threads: everything here is called on the main thread, except that the pool's workers run the
// batches. The lane busy flags are the only state both sides touch; they are guarded by
// m_ThreadInWorkLock. The pending requests, the registration counts and the batch being filled
// belong to the main thread (a lane's batch is refilled only while the lane is idle).
//
// Bodies hold the queue by a checked handle: a queue may go before the bodies registered with
// it (its scene is torn down in any order), and they then read it as gone.
class RopeQueue : public Object {
public:
    static constexpr int DEFAULT_THREAD_COUNT = 2;

    // A negative lane count counts as none; then no request is ever taken.
    RopeQueue(ThreadPool& pool, int threadCount = DEFAULT_THREAD_COUNT);
    // Waits for every batch already handed over.
    ~RopeQueue();
    RopeQueue(const RopeQueue&) = delete;
    RopeQueue& operator=(const RopeQueue&) = delete;

    int ThreadCount() const { return static_cast<int>(m_Lanes.size()); }

    // Registers a body with the lane that has the fewest bodies (the lowest among equals) and
    // returns it; -1 when there are no lanes.
    int RegistrationThread();
    void DismissRegistration(int lane);
    int SubmissionCount(int lane) const;

    // Makes the request its lane's pending one for its body, replacing an earlier pending one.
    // Returns false (and keeps nothing) when the request names no lane of this queue.
    bool QueueUp(const PointData& data);
    bool IsPending(int lane, int instanceId) const;
    // Drops the body's pending request, if any.
    void Withdraw(int lane, int instanceId);

    // End-of-frame step: every idle lane with pending requests gets them as one batch.
    void DispatchLoop(float deltaTime);

    bool IsBusy(int lane) const;
    void WaitForLane(int lane);
    void WaitForAllLanes();

private:
    struct Lane {
        int submissionCount = 0;
        std::vector<PointData> pending; // one per body, in the order the bodies first asked
        ThreadData batch;
        std::vector<float> scratch; // the worker's, like the batch
    };

    bool ValidLane(int lane) const { return lane >= 0 && lane < ThreadCount(); }
    void ProcessData(int lane);

    ThreadPool& m_Pool;
    std::vector<Lane> m_Lanes;
    mutable std::mutex m_ThreadInWorkLock;
    std::condition_variable m_LaneIdle;
    std::unique_ptr<bool[]> m_ThreadInWork;
    std::vector<ThreadPool::Work> m_Handover; // this frame's batches, handed to the pool together
};

} // namespace mq
