#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/slot_pool.h"
#include "engine/physics/shapes.h"

namespace mq {

// Finds the volume–body pairs whose bounds overlap without testing every pair: proxies are
// kept sorted by their lower bound along one axis (the one along which they are most spread
// out), and a sweep along that axis only compares proxies whose extents meet on it. The
// order is kept from frame to frame, so sorting moving proxies is nearly linear, and
// nothing is allocated once the arrays have grown to the level's size.
class SweepAndPrune {
public:
    enum class Role : uint8_t { Body, Volume };

    // `user` is handed back to the visitor for this proxy. A proxy is named by its slot index
    // while it is in use.
    uint32_t Add(Role role, const Aabb& bounds, uint32_t user);
    void Remove(uint32_t proxy);
    void Move(uint32_t proxy, const Aabb& bounds) { m_Proxies[proxy].bounds = bounds; }
    void Clear();
    size_t Count() const { return m_Order.size(); }
    int SortAxis() const { return m_Axis; }

    // Calls visit(volumeUser, bodyUser) once for every pair whose bounds overlap.
    template <class Visit>
    void ForEachPair(Visit&& visit);

private:
    struct Proxy {
        Aabb bounds;
        uint32_t user = 0;
        Role role = Role::Body;
    };

    void ChooseAxis();
    void Sort();
    template <class Visit>
    void Sweep(uint32_t idx, std::vector<uint32_t>& others, Visit& visit);

    SlotPool<Proxy> m_Proxies;
    std::vector<uint32_t> m_Order; // used proxies by lower bound on m_Axis
    std::vector<uint32_t> m_ActiveBodies;
    std::vector<uint32_t> m_ActiveVolumes;
    int m_Axis = 0;
};

template <class Visit>
void SweepAndPrune::ForEachPair(Visit&& visit) {
    ChooseAxis();
    Sort();
    m_ActiveBodies.clear();
    m_ActiveVolumes.clear();
    for (uint32_t idx : m_Order) {
        if (m_Proxies[idx].role == Role::Body) {
            Sweep(idx, m_ActiveVolumes, visit);
            m_ActiveBodies.push_back(idx);
        } else {
            Sweep(idx, m_ActiveBodies, visit);
            m_ActiveVolumes.push_back(idx);
        }
    }
}

// Compares the proxy with the other role's proxies still open on the sweep axis, dropping
// the ones that ended before it starts.
template <class Visit>
void SweepAndPrune::Sweep(uint32_t idx, std::vector<uint32_t>& others, Visit& visit) {
    const Proxy& p = m_Proxies[idx];
    float start = p.bounds.min[m_Axis];
    for (size_t k = 0; k < others.size();) {
        const Proxy& q = m_Proxies[others[k]];
        if (q.bounds.max[m_Axis] < start) {
            others[k] = others.back();
            others.pop_back();
            continue;
        }
        if (q.bounds.Overlaps(p.bounds)) {
            if (p.role == Role::Volume)
                visit(p.user, q.user);
            else
                visit(q.user, p.user);
        }
        ++k;
    }
}

} // namespace mq
