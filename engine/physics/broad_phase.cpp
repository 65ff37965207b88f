#include "engine/physics/broad_phase.h"

#include <algorithm>

namespace mq {

uint32_t SweepAndPrune::Add(Role role, const Aabb& bounds, uint32_t user) {
    uint32_t idx = m_Proxies.Acquire().index;
    m_Proxies[idx] = {bounds, user, role};
    m_Order.push_back(idx); // the next sort moves it into place
    return idx;
}

void SweepAndPrune::Remove(uint32_t proxy) {
    m_Proxies.Release(m_Proxies.IdAt(proxy));
    m_Order.erase(std::find(m_Order.begin(), m_Order.end(), proxy));
}

void SweepAndPrune::Clear() {
    m_Proxies.Clear();
    m_Order.clear();
    m_ActiveBodies.clear();
    m_ActiveVolumes.clear();
}

// Sorting along the axis of widest spread keeps the sweep's overlap on that axis small.
// The axis changes only when another one is clearly better, so the kept order stays useful.
void SweepAndPrune::ChooseAxis() {
    if (m_Order.size() < 2) return;
    glm::vec3 sum(0), sumSq(0);
    for (uint32_t idx : m_Order) {
        glm::vec3 c = 0.5f * (m_Proxies[idx].bounds.min + m_Proxies[idx].bounds.max);
        sum += c;
        sumSq += c * c;
    }
    float n = static_cast<float>(m_Order.size());
    glm::vec3 spread = sumSq / n - (sum / n) * (sum / n);
    int best = 0;
    for (int i = 1; i < 3; ++i)
        if (spread[i] > spread[best]) best = i;
    if (spread[best] > 1.5f * spread[m_Axis]) m_Axis = best;
}

// Insertion sort: the order barely changes between frames.
void SweepAndPrune::Sort() {
    for (size_t i = 1; i < m_Order.size(); ++i) {
        uint32_t idx = m_Order[i];
        float key = m_Proxies[idx].bounds.min[m_Axis];
        size_t j = i;
        while (j > 0 && m_Proxies[m_Order[j - 1]].bounds.min[m_Axis] > key) {
            m_Order[j] = m_Order[j - 1];
            --j;
        }
        m_Order[j] = idx;
    }
}

} // namespace mq
