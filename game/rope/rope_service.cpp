/*
 * Registers end-of-frame work that dispatches the attached queue's lanes and does nothing while
 * there are none.
 */
#include "game/rope/rope_service.h"

#include "game/rope/point_queue.h"

namespace mq {

RopeService::RopeService(Scene& scene) : m_Scene(scene) {
    m_Scene.AddPhaseWork(FramePhase::EndOfFrame, [this] {
        if (PointQueue* queue = m_Queue.Get())
            if (RopeQueue* lanes = queue->Lanes()) lanes->DispatchLoop(m_Scene.DeltaTime());
    });
}

} // namespace mq
