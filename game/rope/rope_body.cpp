#include "game/rope/rope_body.h"

#include <algorithm>

#include "engine/core/log.h"

namespace mq {

namespace {
// The rope is built standing straight up, its points this far apart.
constexpr float REST_SPACING = 0.5f;
} // namespace

RopeBody::RopeBody(PointBodyConfig config, float minY) : m_Config(std::move(config)), m_MinY(minY) {
    if (m_Config.Resolution < 2) {
        Log::Error("A carried pile's rope needs at least 2 points, not {}; using 2", m_Config.Resolution);
        m_Config.Resolution = 2;
    }
}

RopeBody::~RopeBody() {
    Unload();
}

void RopeBody::Connect(RopeTargets* targets) {
    m_Targets = targets;
    TryToResize();
}

void RopeBody::RecalculateLength() {
    float length = 0;
    for (int i = 0; i + 1 < ItemCount(); ++i)
        length += m_Targets->VerticalSize(i);
    m_FullLength = length + m_Config.OffDistance;
}

OffsetPoint RopeBody::CalculateNextPoint() const {
    return NextPointOf(m_ThreadDatas[ReadableBuffer()]);
}

OffsetPoint RopeBody::NextPointOf(const ThreadCopiedData& buffer) const {
    OffsetPoint next;
    if (buffer.Offsets.empty()) return next;
    const OffsetPoint& last = buffer.Offsets.back();
    const int count = ItemCount();
    // Right after items were taken the buffer may still have more points than there are items;
    // the top item then stands in for the one that is gone.
    const int index = std::min(static_cast<int>(buffer.Offsets.size()) - 1, count - 1);
    const float height = index >= 0 ? m_Targets->VerticalSize(index) : 0.0f;
    next.Position = (last.Rotation * glm::vec3(0, 1, 0)) * static_cast<float>(count) * height;
    next.Rotation = last.Rotation;
    return next;
}

void RopeBody::TryToResize() {
    ThreadCopiedData& buffer = m_ThreadDatas[ReadableBuffer()];
    const size_t count = static_cast<size_t>(ItemCount());
    if (buffer.Offsets.size() > count) buffer.Offsets.resize(count);
    while (buffer.Offsets.size() < count) {
        OffsetPoint point = NextPointOf(buffer);
        point.VerticalSize = m_Targets->VerticalSize(static_cast<int>(buffer.Offsets.size()));
        buffer.Offsets.push_back(point);
    }
}

void RopeBody::Load(RopeQueue* queue, int instanceId, glm::vec3 position, const RopeReference& reference) {
    if (m_Loaded) return;
    m_PointQueue = queue;
    m_InstanceID = instanceId;
    m_ThreadID = queue ? queue->RegistrationThread() : -1;

    const size_t n = static_cast<size_t>(m_Config.Resolution);
    for (ThreadCopiedData& buffer : m_ThreadDatas) {
        buffer.Offsets.clear();
        buffer.TwinPointDatas.assign(n - 1, TwinPointData{});
        buffer.NotEnoughLength = false;
    }
    m_Pos = position;
    m_Segments.resize(n);
    for (size_t i = 0; i < n; ++i) {
        m_Segments[i].PosNow = m_Pos + glm::vec3(0, REST_SPACING * static_cast<float>(i), 0);
        m_Segments[i].PosOld = m_Segments[i].PosNow;
    }
    m_FullLength = REST_SPACING * static_cast<float>(n);

    m_Loaded = true;
    Set(false, reference, 0, 0);
    SendRequest(reference.Forward);
}

void RopeBody::Set(bool lerp, const RopeReference& reference, float playerSpeed, float deltaTime) {
    glm::vec3 flat(reference.Up.x, 0, reference.Up.z);
    float length = glm::length(flat);
    m_Forward = length > 1e-5f ? flat / length : glm::vec3(0);
    glm::vec3 goal = reference.Position + m_Forward * m_ReferenceDistance;
    if (!lerp) {
        m_Pos = goal;
        return;
    }
    float t = std::clamp(5.0f * playerSpeed * deltaTime, 0.0f, 1.0f);
    m_Pos += (goal - m_Pos) * t;
}

void RopeBody::SendRequest(glm::vec3 referenceForward) {
    RopeQueue* queue = m_PointQueue.Get();
    if (!m_Loaded || !queue) return;
    // Once dispatched, a request blocks new ones until its result is taken, even when the worker
    // has already finished it: a new request would name the buffer the next ApplyLoop reads.
    if (m_Requested && !queue->IsPending(m_ThreadID, m_InstanceID)) return;
    ThreadCopiedData& buffer = m_ThreadDatas[m_CurrentID];
    PointData data;
    data.InstanceID = m_InstanceID;
    data.ThreadID = m_ThreadID;
    data.PhysicsSegments = &m_Segments;
    data.TwinPointDatas = &buffer.TwinPointDatas;
    data.OffsetPoints = &buffer.Offsets;
    data.NotEnoughLength = &buffer.NotEnoughLength;
    data.StartPoint = m_Pos;
    data.Gravity = m_Config.Gravity;
    data.Forward = -referenceForward;
    data.MinY = m_MinY;
    data.FullLength = m_FullLength;
    data.ConstApplyCount = m_Config.ConstApplyCount;
    data.Drag = m_Config.Drag;
    data.DragCurve = &m_Config.DragCurve;
    data.DragFactors = &m_DragFactors;
    data.Callback = [this] { OnFinish(); };
    if (queue->QueueUp(data)) m_Requested = true;
}

void RopeBody::ApplyLoop(glm::vec3 referenceForward) {
    if (!m_Loaded) return;
    bool changed;
    {
        std::lock_guard lock(m_ChangedLock);
        changed = m_Changed;
    }
    if (changed) {
        ThreadCopiedData& buffer = m_ThreadDatas[m_CurrentID];
        if (buffer.NotEnoughLength) Log::Error("Not Enough Length");
        if (buffer.Offsets.size() != static_cast<size_t>(ItemCount()))
            TryToResize();
        else
            PlaceItems(buffer);
        m_CurrentID = 1 - m_CurrentID;
        m_Requested = false;
        std::lock_guard lock(m_ChangedLock);
        m_Changed = false;
    }
    SendRequest(referenceForward);
}

void RopeTargets::PlaceAll(std::span<const OffsetPoint> offsets, glm::vec3 shift) {
    for (size_t k = 0; k < offsets.size(); ++k) {
        const int index = static_cast<int>(k);
        if (IsBeingSent(index)) continue;
        Place(index, offsets[k].Position - shift, offsets[k].Rotation);
    }
}

void RopeBody::PlaceItems(const ThreadCopiedData& buffer) {
    if (buffer.Offsets.empty()) return;
    // The result was simulated from the base as it was when the request went out; shift the shape
    // so that its base sits where the base is now.
    m_Targets->PlaceAll(buffer.Offsets, buffer.Offsets[0].Position - m_Pos);
}

void RopeBody::OnFinish() {
    std::lock_guard lock(m_ChangedLock);
    m_Changed = true;
}

bool RopeBody::HasDispatchedRequest() const {
    // A queue that is gone has waited for its workers, so nothing of this rope is out.
    const RopeQueue* queue = m_PointQueue.Get();
    if (!m_Requested || !queue || queue->IsPending(m_ThreadID, m_InstanceID)) return false;
    std::lock_guard lock(m_ChangedLock);
    return !m_Changed;
}

void RopeBody::Unload() {
    if (!m_Loaded) return;
    if (RopeQueue* queue = m_PointQueue.Get()) {
        // A worker may still be writing this rope; the lane goes idle only after it is done.
        if (HasDispatchedRequest())
            queue->WaitForLane(m_ThreadID);
        else if (m_Requested)
            queue->Withdraw(m_ThreadID, m_InstanceID);
        if (m_ThreadID >= 0) queue->DismissRegistration(m_ThreadID);
    }
    m_Requested = false;
    m_PointQueue.Reset();
    m_ThreadID = -1;
    m_Loaded = false;
}

} // namespace mq
