#pragma once
#include <vector>

#include "engine/library/ref_codec.h"
#include "engine/scene/component.h"
#include "game/items/item.h"

namespace mq {

// Demo: shows every kind of item in flight. Each kind takes one item from the pool at the
// first point of the route, hops it from point to point with the item's own flight and spin,
// and gives it back to the pool after the last landing; a rest later the round starts again. Kinds
// run side by side, `laneOffset` apart, each starting `stagger` seconds after the one before.
class ItemShowcase : public Component {
    MQ_COMPONENT(ItemShowcase)
public:
    std::vector<Ref<Item>> items;  // templates, one per kind shown
    std::vector<Ref<Node>> points; // the route, two points at least
    glm::vec3 laneOffset{0, 0, 1};
    float stagger = 0.15f;
    float restTime = 0.4f; // on each point before the next hop
    static void Describe(Fields<ItemShowcase>& f) {
        f.Add("items", &ItemShowcase::items)
            .Add("points", &ItemShowcase::points)
            .Add("laneOffset", &ItemShowcase::laneOffset)
            .Add("stagger", &ItemShowcase::stagger)
            .Add("restTime", &ItemShowcase::restTime);
    }

    void OnStart() override;
    // Rounds finished (items given back to the pool), all kinds together.
    int Rounds() const { return m_Rounds; }

private:
    Routine KindLoop(size_t kind);
    // Where the route's point `index` is for the lane of `kind`, in the world; false when
    // the point is gone.
    bool PointFor(size_t index, size_t kind, glm::vec3& out) const;

    int m_Rounds = 0;
};

} // namespace mq
