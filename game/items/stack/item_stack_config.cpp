/*
 * Turns a pile's grid size and spacing into slot positions local to the item parent, all at height
 * zero.
 */
#include "game/items/stack/item_stack_config.h"

namespace mq {

std::vector<glm::vec3> ItemStackConfig::Offsets() const {
    std::vector<glm::vec3> offsets;
    const int columns = stackSize.x, rows = stackSize.y;
    if (columns <= 0 || rows <= 0) return offsets;
    const float dx = XSpacing(), dz = ZSpacing();
    offsets.reserve(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    // With three columns 0.5 apart, x runs through -0.5, 0 and 0.5; a single column sits at 0.
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j)
            offsets.emplace_back(dx * static_cast<float>(i) - dx * static_cast<float>(columns - 1) / 2, 0.0f,
                                 dz * static_cast<float>(j) - dz * static_cast<float>(rows - 1) / 2);
    return offsets;
}

} // namespace mq
