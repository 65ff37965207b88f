/*
 * Ties a rope to its scene node: starting registers the rope with the queue, each tick moves its
 * base after the reference point and copies it to the node, and the late tick collects results and
 * requests the next step. The rope is created on demand, so it can exist before it is loaded.
 */
#include "game/rope/point_body.h"

#include "engine/core/log.h"
#include "game/rope/point_queue.h"
#include "game/rope/rope_service.h"

namespace mq {

MQ_REGISTER_COMPONENT(PointBody);

RopeBody& PointBody::Rope() {
    if (!m_Rope) {
        PointBodyConfig settings;
        if (config)
            settings = *config;
        else
            Log::Error("PointBody on {} has no config; using the defaults", GetNode().Name());
        if (settings.DragCurve.Empty()) {
            Log::Error("PointBody on {} has no drag curve; the drag applies evenly along the rope",
                       GetNode().Name());
            settings.DragCurve = Curve({{0, 1, 0, 0}});
        }
        m_Rope = std::make_unique<RopeBody>(std::move(settings), minY);
    }
    return *m_Rope;
}

RopeReference PointBody::Reference() const {
    RopeReference reference;
    const Transform& t = refPoint->GetTransform();
    reference.Position = t.Position();
    reference.Up = t.Up();
    reference.Forward = t.Forward();
    return reference;
}

void PointBody::OnStart() {
    RopeBody& rope = Rope();
    if (!refPoint) {
        Log::Error("PointBody on {} has no reference point; its pile stays where it is", GetNode().Name());
        return;
    }
    PointQueue* queue = PointQueue::Instance();
    RopeQueue* lanes = queue ? queue->Lanes() : nullptr;
    // With null lanes the rope still loads, on lane -1, so its base follows the character but
    // nothing is simulated.
    rope.Load(lanes, InstanceId(), GetTransform().Position(), Reference());
    GetTransform().SetPosition(rope.Position());
}

// A known pace closes 5 * speed * dt of the gap, capped at 1: speed 4 and dt 0.02 cover 0.4 of it,
// and speed 0 leaves the base still.
void PointBody::OnTick(float dt) {
    if (!m_Rope || !m_Rope->IsLoaded() || !refPoint) return;
    // Looked up, not kept: the service is the scene's, and the body holds nothing of it.
    const RopeService& service = GetScene()->Service<RopeService>();
    // Until the level tells the player's pace, bases keep up at once.
    if (service.HasLeaderSpeed())
        m_Rope->Set(true, Reference(), service.LeaderSpeed(), dt);
    else
        m_Rope->Set(false, Reference(), 0, dt);
    GetTransform().SetPosition(m_Rope->Position());
}

void PointBody::OnLateTick(float) {
    if (!m_Rope || !m_Rope->IsLoaded() || !refPoint) return;
    m_Rope->ApplyLoop(refPoint->GetTransform().Forward());
}

void PointBody::OnDestroy() {
    // Unloading withdraws a pending request or waits for a running one, since workers write into
    // this rope's arrays.
    if (m_Rope) m_Rope->Unload();
}

} // namespace mq
