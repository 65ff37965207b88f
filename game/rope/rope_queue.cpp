#include "game/rope/rope_queue.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "game/rope/rope_solver.h"

namespace mq {

RopeQueue::RopeQueue(ThreadPool& pool, int threadCount)
    : m_Pool(pool), m_Lanes(static_cast<size_t>(std::max(threadCount, 0))),
      m_ThreadInWork(new bool[m_Lanes.size()]()) {
    m_Handover.reserve(m_Lanes.size());
}

RopeQueue::~RopeQueue() {
    WaitForAllLanes();
}

int RopeQueue::RegistrationThread() {
    int best = -1;
    for (int lane = 0; lane < ThreadCount(); ++lane)
        if (best < 0 || m_Lanes[lane].submissionCount < m_Lanes[best].submissionCount) best = lane;
    if (best >= 0) ++m_Lanes[best].submissionCount;
    return best;
}

void RopeQueue::DismissRegistration(int lane) {
    if (!ValidLane(lane) || m_Lanes[lane].submissionCount == 0) {
        Log::Error("Rope lane {} has no registered body to dismiss", lane);
        return;
    }
    --m_Lanes[lane].submissionCount;
}

int RopeQueue::SubmissionCount(int lane) const {
    return ValidLane(lane) ? m_Lanes[lane].submissionCount : 0;
}

bool RopeQueue::QueueUp(const PointData& data) {
    if (!ValidLane(data.ThreadID)) return false;
    std::vector<PointData>& pending = m_Lanes[data.ThreadID].pending;
    for (PointData& p : pending)
        if (p.InstanceID == data.InstanceID) {
            p = data;
            return true;
        }
    pending.push_back(data);
    return true;
}

bool RopeQueue::IsPending(int lane, int instanceId) const {
    if (!ValidLane(lane)) return false;
    const std::vector<PointData>& pending = m_Lanes[lane].pending;
    return std::any_of(pending.begin(), pending.end(),
                       [&](const PointData& p) { return p.InstanceID == instanceId; });
}

void RopeQueue::Withdraw(int lane, int instanceId) {
    if (!ValidLane(lane)) return;
    std::vector<PointData>& pending = m_Lanes[lane].pending;
    auto it = std::find_if(pending.begin(), pending.end(),
                           [&](const PointData& p) { return p.InstanceID == instanceId; });
    if (it != pending.end()) pending.erase(it);
}

void RopeQueue::DispatchLoop(float deltaTime) {
    for (int lane = 0; lane < ThreadCount(); ++lane) {
        {
            std::lock_guard lock(m_ThreadInWorkLock);
            if (m_ThreadInWork[lane]) continue; // its requests wait; newer ones keep replacing them
        }
        Lane& l = m_Lanes[lane];
        if (l.pending.empty()) continue;
        // The lane is idle, so its batch from last time is no longer read by anyone.
        std::swap(l.batch.Data, l.pending);
        l.pending.clear();
        l.batch.ID = lane;
        l.batch.DeltaTime = deltaTime;
        {
            // Busy from the handover on, so the next frame cannot hand this lane a second batch
            // before the worker has even started on this one.
            std::lock_guard lock(m_ThreadInWorkLock);
            m_ThreadInWork[lane] = true;
        }
        m_Handover.emplace_back([this, lane] { ProcessData(lane); });
    }
    m_Pool.RunAll(m_Handover);
    m_Handover.clear();
}

void RopeQueue::ProcessData(int lane) {
    Lane& l = m_Lanes[lane];
    RopeSolver::ProcessBatch(l.batch.Data, l.batch.DeltaTime, l.scratch);
    std::lock_guard lock(m_ThreadInWorkLock);
    m_ThreadInWork[lane] = false;
    // Notified under the lock: a waiter may destroy the queue as soon as it sees the lane idle.
    m_LaneIdle.notify_all();
}

bool RopeQueue::IsBusy(int lane) const {
    if (!ValidLane(lane)) return false;
    std::lock_guard lock(m_ThreadInWorkLock);
    return m_ThreadInWork[lane];
}

void RopeQueue::WaitForLane(int lane) {
    if (!ValidLane(lane)) return;
    std::unique_lock lock(m_ThreadInWorkLock);
    m_LaneIdle.wait(lock, [&] { return !m_ThreadInWork[lane]; });
}

void RopeQueue::WaitForAllLanes() {
    for (int lane = 0; lane < ThreadCount(); ++lane)
        WaitForLane(lane);
}

} // namespace mq
