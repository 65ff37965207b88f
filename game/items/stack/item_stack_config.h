#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/reflect/fields.h"
#include "game/economy/leveled_value.h"
#include "game/items/item_version.h"

namespace mq {

// Columns along x and rows along z of a pile's grid, authored as {"x": 2, "y": 3}.
struct StackGrid {
    int x = 1;
    int y = 1;
    static void Describe(Fields<StackGrid>& f) { f.Add("x", &StackGrid::x).Add("y", &StackGrid::y); }
};

// How a pile lays out and limits its items. Read-only once loaded; each kind of pile has its
// own record, which says how far apart the grid's slots are.
struct ItemStackConfig {
    virtual ~ItemStackConfig() = default;

    mq::ItemVersion Version = mq::ItemVersion::None; // the only kind the pile takes from inventories
    bool AutoPlacement = true;                       // slots on a grid (true) or the pile's own points
    StackGrid stackSize;
    bool StackLimitIsRandom = false; // the owner gives the pile its capacity
    LeveledInt StackLimit;           // capacity by level; a negative value means unlimited

    virtual float XSpacing() const = 0;
    virtual float ZSpacing() const = 0;

    // The grid's slots, centred on the pile's item parent: slot i * y + j (j fastest) sits at
    // column i and row j. A grid with no columns or rows has no slots.
    std::vector<glm::vec3> Offsets() const;

    template <class Self>
    static void DescribeItemStackConfig(Fields<Self>& f) {
        f.Add("Version", &ItemStackConfig::Version)
            .Add("AutoPlacement", &ItemStackConfig::AutoPlacement)
            .Add("stackSize", &ItemStackConfig::stackSize)
            .Add("StackLimitIsRandom", &ItemStackConfig::StackLimitIsRandom)
            .Add("StackLimit", &ItemStackConfig::StackLimit);
    }
};

} // namespace mq
