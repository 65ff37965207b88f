#pragma once
#include <cstdint>
#include <string_view>

#include "engine/reflect/fields.h"

namespace mq {

// Two whole numbers authored as {"x": 2, "y": 6}: a range with x included and y excluded.
struct IntRange {
    int x = 0;
    int y = 0;
    static void Describe(Fields<IntRange>& f) { f.Add("x", &IntRange::x).Add("y", &IntRange::y); }
};

// A delivery truck's deal: the cash it pays per box, how long it waits after paying, how long
// its doors take, and the range its load is drawn from (min included, max excluded).
struct ShippingTruckConfig {
    static constexpr std::string_view TYPE_NAME = "ShippingTruckConfig";
    uint64_t PricePerBox = 4;
    float WaitTime = 2;
    float DoorTime = 0.5f;
    IntRange randomRange{2, 6};

    static void Describe(Fields<ShippingTruckConfig>& f) {
        f.Add("PricePerBox", &ShippingTruckConfig::PricePerBox)
            .Add("WaitTime", &ShippingTruckConfig::WaitTime)
            .Add("DoorTime", &ShippingTruckConfig::DoorTime)
            .Add("randomRange", &ShippingTruckConfig::randomRange);
    }
};

} // namespace mq
