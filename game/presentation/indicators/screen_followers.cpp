#include "game/presentation/indicators/screen_followers.h"

#include <algorithm>

namespace mq {

ScreenFollowers::ScreenFollowers(Scene& scene) {
    scene.AddPhaseWork(FramePhase::EndOfFrame, [this] { PlaceAll(); });
}

void ScreenFollowers::Add(ScreenFollower& follower) {
    if (std::find(m_Followers.begin(), m_Followers.end(), &follower) == m_Followers.end())
        m_Followers.push_back(&follower);
}

void ScreenFollowers::Remove(ScreenFollower& follower) {
    auto it = std::find(m_Followers.begin(), m_Followers.end(), &follower);
    if (it == m_Followers.end()) return;
    if (m_Placing)
        *it = nullptr; // the pass in progress skips it and the list closes up after
    else
        m_Followers.erase(it);
}

size_t ScreenFollowers::Count() const {
    return static_cast<size_t>(std::count_if(m_Followers.begin(), m_Followers.end(),
                                             [](const ScreenFollower* f) { return f != nullptr; }));
}

void ScreenFollowers::PlaceAll() {
    const Camera* camera = m_Camera.Get();
    if (!camera) return;
    const CameraView view = camera->View();
    m_Placing = true;
    // By index: a follower switched on during the pass joins at the end and is placed too.
    for (size_t i = 0; i < m_Followers.size(); ++i)
        if (ScreenFollower* f = m_Followers[i]) f->Follow(view);
    m_Placing = false;
    std::erase(m_Followers, nullptr);
}

} // namespace mq
