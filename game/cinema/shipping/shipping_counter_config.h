#pragma once
#include <string_view>

#include "engine/library/ref_codec.h"
#include "game/buildings/building_config.h"
#include "game/economy/value_incremental.h"
#include "game/items/item.h"

namespace mq {

// The packing counter: the closed box item it puts on its output pile, the seconds it takes
// to pack one disc by level, and the pause before a fresh box pops up.
struct ShippingCounterConfig : WorkerBuildingConfig {
    static constexpr std::string_view TYPE_NAME = "ShippingCounterConfig";
    Ref<Item> boxTemplate;
    ValueIncremental PackagingTime;
    float BoxRespawnTime = 1;

    static void Describe(Fields<ShippingCounterConfig>& f) {
        DescribeWorkerBuildingConfig(f);
        f.Add("boxTemplate", &ShippingCounterConfig::boxTemplate)
            .Add("PackagingTime", &ShippingCounterConfig::PackagingTime)
            .Add("BoxRespawnTime", &ShippingCounterConfig::BoxRespawnTime);
    }
};

} // namespace mq
