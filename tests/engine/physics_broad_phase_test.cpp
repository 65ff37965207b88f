/*
 * Compares the sweep-and-prune broad phase with a plain test of every volume against every body.
 * The test keeps its own list of boxes, roles and live flags and applies each add, move and
 * removal to both sides, so the two can be compared after every frame. An item's index doubles as
 * the user value that the sweep reports. A second test checks which axis the sweep sorts along.
 */
#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/broad_phase.h"

namespace mq {
namespace {

using Role = SweepAndPrune::Role;
using Pair = std::pair<uint32_t, uint32_t>; // volume, body (user values)

struct Layout {
    const char* name;
    glm::vec3 spread; // proxies are scattered over [-spread, spread]
    float maxSize;
};

struct Item {
    Role role;
    Aabb box;
    // The handle from the latest Add; it must not be used while live is false.
    uint32_t proxy;
    bool live;
};

Aabb RandomBox(std::mt19937& rng, const Layout& l) {
    std::uniform_real_distribution<float> u(-1, 1), s(0.05f, l.maxSize);
    glm::vec3 c(u(rng) * l.spread.x, u(rng) * l.spread.y, u(rng) * l.spread.z);
    // These are half extents, so a box side measures between 0.1 and twice maxSize.
    glm::vec3 h(s(rng), s(rng), s(rng));
    return {c - h, c + h};
}

std::vector<Pair> BruteForce(const std::vector<Item>& items) {
    std::vector<Pair> out;
    // Looping over volumes outside and bodies inside yields pairs already in ascending order,
    // which the comparison with the sorted result relies on.
    for (uint32_t v = 0; v < items.size(); ++v)
        for (uint32_t b = 0; b < items.size(); ++b)
            if (items[v].live && items[b].live && items[v].role == Role::Volume &&
                items[b].role == Role::Body && items[v].box.Overlaps(items[b].box))
                out.push_back({v, b});
    return out;
}

// Over many frames of moving, added and removed proxies, the sweep finds exactly the pairs
// that testing every pair finds, each once, whatever way the proxies are spread.
TEST(PhysicsBroadPhase, FindsTheSamePairsAsTestingEveryPair) {
    const Layout layouts[] = {
        {"level floor", {40, 1, 30}, 2.0f}, {"along z", {1, 1, 60}, 1.5f}, {"tall column", {1, 50, 1}, 1.0f},
        {"crowded", {2, 2, 2}, 1.0f},       {"one spot", {0, 0, 0}, 0.5f},
    };
    for (const Layout& layout : layouts) {
        std::mt19937 rng(99);
        SweepAndPrune sap;
        std::vector<Item> items;
        for (uint32_t i = 0; i < 120; ++i) {
            // Every third item is a body: 40 bodies against 80 volumes.
            Role role = i % 3 == 0 ? Role::Body : Role::Volume;
            Aabb box = RandomBox(rng, layout);
            items.push_back({role, box, sap.Add(role, box, i), true});
        }
        std::uniform_int_distribution<size_t> pick(0, items.size() - 1);
        for (int frame = 0; frame < 40; ++frame) {
            for (Item& it : items)
                if (it.live && it.role == Role::Body) {
                    it.box = RandomBox(rng, layout);
                    sap.Move(it.proxy, it.box);
                }
            for (int k = 0; k < 3; ++k) { // switch a few proxies off and on again
                // The same index can come up twice in a frame, which removes and re-adds it before
                // the sweep runs. Adding again returns a new handle, so the stored one is
                // replaced.
                uint32_t i = static_cast<uint32_t>(pick(rng));
                if (items[i].live)
                    sap.Remove(items[i].proxy);
                else
                    items[i].proxy = sap.Add(items[i].role, items[i].box, i);
                items[i].live = !items[i].live;
            }
            std::vector<Pair> found;
            sap.ForEachPair([&](uint32_t v, uint32_t b) { found.push_back({v, b}); });
            // Sorting removes the dependence on report order but keeps duplicates, so a pair
            // reported twice fails.
            std::sort(found.begin(), found.end());
            ASSERT_EQ(found, BruteForce(items)) << layout.name << ", frame " << frame;
        }
    }
}

TEST(PhysicsBroadPhase, SortsAlongTheWidestSpread) {
    struct Case {
        glm::vec3 step;
        int axis;
    };
    for (Case c : {Case{{0.1f, 0, 3}, 2}, Case{{3, 0.1f, 0}, 0}, Case{{0, 5, 0.2f}, 1}}) {
        SweepAndPrune sap;
        for (int i = 0; i < 20; ++i) {
            // With step (0.1, 0, 3) the last of the 20 boxes sits 57 m out in z but only 1.9 m in
            // x, so axis 2 is expected.
            glm::vec3 p = c.step * float(i);
            sap.Add(i % 2 ? Role::Body : Role::Volume, {p, p + glm::vec3(0.5f)}, i);
        }
        // The axis is read after a sweep; the pairs themselves do not matter here.
        sap.ForEachPair([](uint32_t, uint32_t) {});
        EXPECT_EQ(sap.SortAxis(), c.axis);
    }
}

} // namespace
} // namespace mq
