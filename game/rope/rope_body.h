#pragma once
#include <array>
#include <mutex>
#include <span>
#include <vector>

#include "game/rope/rope_queue.h"
#include "game/rope/rope_records.h"

namespace mq {

// The pile's items as the rope sees them, bottom first. The inventory owns the list; the rope
// reads it on the main thread only.
class RopeTargets {
public:
    virtual ~RopeTargets() = default;
    virtual int Count() const = 0;
    virtual float VerticalSize(int index) const = 0;
    // True while the item flies onto or off the pile; the rope leaves it alone then.
    virtual bool IsBeingSent(int index) const = 0;
    // Puts the item at a world position and rotation.
    virtual void Place(int index, glm::vec3 position, glm::quat rotation) = 0;
    // Puts every item that is not in flight at its offset point less `shift`, with its rotation,
    // bottom first (one offset point per item). By default one Place after another.
    virtual void PlaceAll(std::span<const OffsetPoint> offsets, glm::vec3 shift);
};

// Where the reference point on the character is this frame.
struct RopeReference {
    glm::vec3 Position{0};
    glm::vec3 Up{0, 1, 0};
    glm::vec3 Forward{0, 0, 1};
};

// The swaying rope under one carried pile: its points, its two result buffers and its place in
// the rope queue. Positions come in (the reference point), positions go out (the items).
//
// Threads: all calls are on the main thread. A worker writes the rope points and the buffer
// named by the request it was handed, then calls OnFinish. Between sending a request and taking
// its result back the body leaves the rope points alone; while the request is out with a worker
// the body sends no new one and reads only the other buffer.
class RopeBody {
public:
    static constexpr int DATA_CASH_SIZE = 2;

    // A resolution below 2 is raised to 2, with an error in the log.
    RopeBody(PointBodyConfig config, float minY);
    // Unloads: waits for a request that is out with a worker.
    ~RopeBody();
    RopeBody(const RopeBody&) = delete;
    RopeBody& operator=(const RopeBody&) = delete;

    // Shares the pile's item list (null: no items), then TryToResize.
    void Connect(RopeTargets* targets);
    // After an item was added or removed.
    void RecalculateLength();
    void SetReferenceDistance(float distance) { m_ReferenceDistance = distance; }
    float ReferenceDistance() const { return m_ReferenceDistance; }
    // Where the next item goes, as a local placement under the body.
    OffsetPoint CalculateNextPoint() const;
    // Brings the readable buffer's offset count to the number of items.
    void TryToResize();

    // First frame: registers with the queue (none: the rope is never simulated), builds the rope
    // standing straight up from `position`, the body's own position, and sends the first request.
    void Load(RopeQueue* queue, int instanceId, glm::vec3 position, const RopeReference& reference);
    // Follows the reference point; the body's own position is Position() afterwards.
    void Set(bool lerp, const RopeReference& reference, float playerSpeed, float deltaTime);
    // Queues the next request, replacing one still pending; does nothing while a dispatched
    // request's result has not been taken.
    void SendRequest(glm::vec3 referenceForward);
    // End-of-frame step: takes a finished result (resizing the buffer, or placing the items),
    // then sends the next request unless one is still out with a worker.
    void ApplyLoop(glm::vec3 referenceForward);
    // Called on the worker once the request's result is written.
    void OnFinish();
    // Leaves the queue: drops a pending request, waits for one that is out with a worker. A
    // queue already gone waited for its workers when it went; then there is nothing to leave.
    void Unload();

    bool IsLoaded() const { return m_Loaded; }
    // The lane the body is registered with; -1 without one, or once the queue is gone.
    int ThreadID() const { return m_PointQueue ? m_ThreadID : -1; }
    int CurrentID() const { return m_CurrentID; }
    float FullLength() const { return m_FullLength; }
    glm::vec3 Position() const { return m_Pos; }
    glm::vec3 Forward() const { return m_Forward; }
    // A request was handed to a worker and its result is not back yet.
    bool HasDispatchedRequest() const;
    // The buffer the main thread may read now: the current one, unless a worker is writing it.
    int ReadableBuffer() const { return HasDispatchedRequest() ? 1 - m_CurrentID : m_CurrentID; }
    const ThreadCopiedData& Buffer(int index) const { return m_ThreadDatas[index]; }
    // The rope points; only while no request is out.
    const std::vector<PhysicsSegment>& Segments() const { return m_Segments; }

private:
    int ItemCount() const { return m_Targets ? m_Targets->Count() : 0; }
    OffsetPoint NextPointOf(const ThreadCopiedData& buffer) const;
    void PlaceItems(const ThreadCopiedData& buffer);

    PointBodyConfig m_Config;
    float m_MinY = 0;
    std::vector<PhysicsSegment> m_Segments;
    std::vector<float> m_DragFactors; // filled by the worker, handed over like m_Segments
    std::array<ThreadCopiedData, DATA_CASH_SIZE> m_ThreadDatas;
    glm::vec3 m_Pos{0};
    int m_ThreadID = -1;
    int m_InstanceID = 0;
    Ref<RopeQueue> m_PointQueue; // empty once the queue is gone
    float m_ReferenceDistance = 0;
    bool m_Loaded = false;
    float m_FullLength = 0;
    RopeTargets* m_Targets = nullptr;
    glm::vec3 m_Forward{0};
    int m_CurrentID = 0;
    bool m_Requested = false; // a request was sent and its result not taken yet
    mutable std::mutex m_ChangedLock;
    bool m_Changed = false; // guarded by m_ChangedLock
};

} // namespace mq
