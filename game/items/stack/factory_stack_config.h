#pragma once
#include <string_view>

#include "game/economy/leveled_value.h"
#include "game/items/item.h"
#include "game/items/stack/item_stack_config.h"

namespace mq {

// The record of an output pile (a camera's discs, the packing counter's boxes): what it
// produces and how fast by level. Its slots are as far apart as the product is wide and deep.
struct FactoryStackConfig : ItemStackConfig {
    static constexpr std::string_view TYPE_NAME = "FactoryStackConfig";

    Ref<Item> productTemplate;
    LeveledFloat ProductionTime; // seconds per produced item, by level

    float XSpacing() const override { return productTemplate ? productTemplate->Config().XSize : 0.0f; }
    float ZSpacing() const override { return productTemplate ? productTemplate->Config().ZSize : 0.0f; }

    static void Describe(Fields<FactoryStackConfig>& f) {
        DescribeItemStackConfig(f);
        f.Add("productTemplate", &FactoryStackConfig::productTemplate)
            .Add("ProductionTime", &FactoryStackConfig::ProductionTime);
    }
};

} // namespace mq
