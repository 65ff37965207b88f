#pragma once
#include <string>
#include <string_view>

#include "engine/reflect/fields.h"
#include "engine/tween/ease.h"
#include "game/items/item_version.h"

namespace mq {

// The shape of one item flight.
struct JumpConfig {
    static constexpr std::string_view TYPE_NAME = "JumpConfig";

    float Duration = 0.3f; // seconds
    mq::Ease Ease = mq::Ease::Linear;
    float Power = 1; // height of the hop above the straight path, world units

    static void Describe(Fields<JumpConfig>& f) {
        f.Add("Duration", &JumpConfig::Duration)
            .Add("Ease", &JumpConfig::Ease)
            .Add("Power", &JumpConfig::Power);
    }
};

// What one item template is: its pool, its flight and how much room it takes in a pile.
// Read-only once loaded; kinds with more to say derive from it.
struct ItemConfig {
    static constexpr std::string_view TYPE_NAME = "ItemConfig";

    virtual ~ItemConfig() = default;

    std::string PoolName;
    JumpConfig Jumper;
    int SpinCount = 2;          // half-turns during a flight; 0 or less: none
    float VerticalSize = 0.15f; // height one item adds to a pile's column
    float XSize = 0.15f;        // footprint along x: grid spacing of laid-out piles
    float ZSize = 0.15f;        // footprint along z
    float IKOffset = 0.15f;     // spacing of items along a carried pile
    mq::ItemVersion ItemVersion = mq::ItemVersion::MovieDisc;

    template <class Self>
    static void DescribeItemConfig(Fields<Self>& f) {
        f.Add("PoolName", &ItemConfig::PoolName)
            .Add("Jumper", &ItemConfig::Jumper)
            .Add("SpinCount", &ItemConfig::SpinCount)
            .Add("VerticalSize", &ItemConfig::VerticalSize)
            .Add("XSize", &ItemConfig::XSize)
            .Add("ZSize", &ItemConfig::ZSize)
            .Add("IKOffset", &ItemConfig::IKOffset)
            .Add("ItemVersion", &ItemConfig::ItemVersion);
    }
    static void Describe(Fields<ItemConfig>& f) { DescribeItemConfig(f); }
};

} // namespace mq
