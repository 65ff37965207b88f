#pragma once
#include <string_view>

#include "game/items/resource_item.h"
#include "game/items/stack/item_stack_config.h"

namespace mq {

// The record of a cash pile: the bundle it is filled with. Its slots are as far apart as a
// bundle is wide and deep.
struct ResourceStackConfig : ItemStackConfig {
    static constexpr std::string_view TYPE_NAME = "ResourceStackConfig";

    Ref<ResourceItem> bundleTemplate;

    float XSpacing() const override { return bundleTemplate ? bundleTemplate->Config().XSize : 0.0f; }
    float ZSpacing() const override { return bundleTemplate ? bundleTemplate->Config().ZSize : 0.0f; }

    static void Describe(Fields<ResourceStackConfig>& f) {
        DescribeItemStackConfig(f);
        f.Add("bundleTemplate", &ResourceStackConfig::bundleTemplate);
    }
};

} // namespace mq
