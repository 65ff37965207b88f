#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "game/items/item.h"
#include "game/rope/rope_body.h"

namespace mq {

class Node;
class PointBody;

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
    void PlaceAll(std::span<const OffsetPoint> offsets, glm::vec3 shift) override;

private:
    Item* At(int index) const { return m_Items[static_cast<size_t>(index)].Get(); }
    // The body's placement inverted, once a frame: the body has moved for this frame before its
    // result is applied, and not again after. False without a scene.
    bool InvertBody();
    void PlaceUnderBody(Transform& t, glm::vec3 position, glm::quat rotation) const;

    const std::vector<Ref<Item>>& m_Items;
    const Node& m_Body;
    int64_t m_InvertedFrame = -1;
    glm::mat4 m_WorldToLocal{1};
    glm::quat m_InverseRotation{1, 0, 0, 0};
    std::vector<Item*> m_Placing; // PlaceAll's items of this frame, kept to spare allocations
};

// Hangs a pile's item list on its rope body: the body lays the items out along its rope and
// sways in the level's inventory space, following its owner only through the rope. `pile`
// names the pile in the log ("the pile of Player").
std::unique_ptr<PileTargets> HangOnBody(const std::vector<Ref<Item>>& items, PointBody& body,
                                        std::string_view pile);
// The body may outlive the pile; it must not keep reading the item list.
void UnhangFromBody(PointBody* body, const std::unique_ptr<PileTargets>& targets);

} // namespace mq
