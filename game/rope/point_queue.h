#pragma once
#include <memory>

#include "engine/library/ref_codec.h"
#include "engine/scene/scene.h"
#include "game/rope/rope_queue.h"

namespace mq {

// The level's single rope queue (see RopeQueue), as a component of the level.
class PointQueue : public Component {
    MQ_COMPONENT(PointQueue)
public:
    int threadCount = RopeQueue::DEFAULT_THREAD_COUNT;
    static void Describe(Fields<PointQueue>& f) { f.Add("threadCount", &PointQueue::threadCount); }

    // The queue of the playing scene, found and set up on first use. Without one the error
    // "Rope Queue Should be present in the scene" is logged (at every lookup) and null returned.
    static PointQueue* Instance();

    // The lanes, once set up; null before, and after the queue is destroyed.
    RopeQueue* Lanes() const { return m_Lanes.get(); }

    // Waits for the batches out with the workers.
    void OnDestroy() override;

private:
    void SetUp();

    std::unique_ptr<RopeQueue> m_Lanes;
    bool m_Destroyed = false;
    static inline Ref<PointQueue> s_Instance;
};

} // namespace mq
