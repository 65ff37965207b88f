#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "game/characters/rope/rope_body.h"
#include "game/items/item.h"

namespace mq {

class Node;

// A carried pile's items as its rope body sees them: their heights, whether they are in flight,
// and where the rope puts them. The list is the inventory's own, bottom first; everything here
// runs on the main thread.
class PileTargets : public RopeTargets {
public:
    // `items` is the inventory's list; `body` the node of the pile's body, under which the
    // items normally hang.
    PileTargets(const std::vector<Ref<Item>>& items, const Node& body) : m_Items(items), m_Body(body) {}

    int Count() const override { return static_cast<int>(m_Items.size()); }
    float VerticalSize(int index) const override;
    bool IsBeingSent(int index) const override;
    // Items under the body get local values, from the body's placement inverted once a frame.
    void Place(int index, glm::vec3 position, glm::quat rotation) override;

private:
    Item* At(int index) const { return m_Items[static_cast<size_t>(index)].Get(); }

    const std::vector<Ref<Item>>& m_Items;
    const Node& m_Body;
    int64_t m_InvertedFrame = -1;
    glm::mat4 m_WorldToLocal{1};
    glm::quat m_InverseRotation{1, 0, 0, 0};
};

} // namespace mq
