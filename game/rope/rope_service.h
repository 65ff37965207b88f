#pragma once
#include <functional>

#include "engine/jobs/thread_pool.h"
#include "engine/scene/scene.h"

namespace mq {

class PointQueue;

// The carried piles' place in the frame: the worker threads their ropes are simulated on, and
// the end-of-frame step that hands the rope queue's batches to them (after every pile has taken
// its results and sent its next request in its late step).
class RopeService : public SceneService {
public:
    static constexpr int WORKERS = 2; // one per lane of the rope queue

    explicit RopeService(Scene& scene);

    ThreadPool& Pool() { return m_Pool; }
    // The queue whose batches go out at the end of each frame.
    void Attach(PointQueue* queue) { m_Queue = queue; }

    // How fast the level's player walks; the piles' bases follow their characters at a pace set
    // by it. Until the level says, bases keep up at once.
    void SetLeaderSpeed(std::function<float()> speed) { m_LeaderSpeed = std::move(speed); }
    bool HasLeaderSpeed() const { return static_cast<bool>(m_LeaderSpeed); }
    float LeaderSpeed() const { return m_LeaderSpeed ? m_LeaderSpeed() : 0.0f; }

private:
    Scene& m_Scene;
    ThreadPool m_Pool{WORKERS};
    Ref<PointQueue> m_Queue;
    std::function<float()> m_LeaderSpeed;
};

} // namespace mq
