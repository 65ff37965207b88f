/*
 * Finds the active scene's queue component, builds its lanes on demand and attaches it to the
 * scene's service, which dispatches them each frame.
 */
#include "game/rope/point_queue.h"

#include "engine/core/log.h"
#include "game/rope/rope_service.h"

namespace mq {

MQ_REGISTER_COMPONENT(PointQueue);

PointQueue* PointQueue::Instance() {
    PointQueue* queue = s_Instance.Get();
    if (!queue) {
        Scene* scene = Scene::Active();
        queue = scene ? scene->FindObjectOfType<PointQueue>(true) : nullptr;
        if (!queue) {
            Log::Error("Rope Queue Should be present in the scene");
            return nullptr;
        }
        s_Instance = queue;
    }
    queue->SetUp();
    return queue;
}

void PointQueue::SetUp() {
    // Once destroyed, a late lookup must not build new lanes; without a scene, set-up is retried
    // at the next lookup.
    if (m_Lanes || m_Destroyed || !GetScene()) return;
    RopeService& service = GetScene()->Service<RopeService>();
    m_Lanes = std::make_unique<RopeQueue>(service.Pool(), threadCount);
    service.Attach(this);
}

void PointQueue::OnDestroy() {
    m_Destroyed = true;
    m_Lanes.reset();
}

} // namespace mq
