#pragma once
#include <string_view>

#include "game/items/stack/item_stack_config.h"

namespace mq {

// The record of a pile that items are dropped onto (a projector's disc storage, a truck's load,
// a seat's cup holder): its grid spacing is authored.
struct StorageStackConfig : ItemStackConfig {
    static constexpr std::string_view TYPE_NAME = "StorageStackConfig";

    float xSpacing = 0.8f;
    float zSpacing = 0.8f;

    float XSpacing() const override { return xSpacing; }
    float ZSpacing() const override { return zSpacing; }

    static void Describe(Fields<StorageStackConfig>& f) {
        DescribeItemStackConfig(f);
        f.Add("xSpacing", &StorageStackConfig::xSpacing).Add("zSpacing", &StorageStackConfig::zSpacing);
    }
};

} // namespace mq
