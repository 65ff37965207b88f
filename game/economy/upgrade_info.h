#pragma once
#include <cstdint>

#include "engine/anim/curve.h"
#include "engine/reflect/fields.h"
#include "game/economy/copyable_event.h"
#include "game/economy/resource_type.h"

namespace mq {

class ResourceBalances;

// A price and a value read off two authored curves at an upgrade level (the staff-room
// upgrades, the customers' speed). The level is not clamped to maxLevel; owners stop there.
//
// Clone shares the curves (they never change) and copies the onUpgrade subscribers present
// at the time; level, price and value are the copy's own.
struct UpgradeInfo {
    Curve priceCurve;
    Curve valueCurve;
    int maxLevel = 0;
    ResourceType type = ResourceType::Cash;
    int level = 0;
    uint64_t price = 0;
    float value = 0.0f;
    CopyableEvent<> onUpgrade;

    // price: the price curve at the level, truncated toward zero (0 below zero, saturating
    // at 2^64 - 1); value: the value curve at the level.
    void SetLevel(int savedLevel);
    // One level up, then onUpgrade (after level, price and value have moved).
    void Upgrade();
    // Takes the price of the current level from the scene's resource manager and upgrades
    // only if it was paid; false, with an error, when the scene has none.
    bool UpgradeAndPay();
    bool UpgradeAndPay(ResourceBalances& balances);

    UpgradeInfo Clone() const { return *this; }

    static void Describe(Fields<UpgradeInfo>& f) {
        f.Add("priceCurve", &UpgradeInfo::priceCurve);
        f.Add("valueCurve", &UpgradeInfo::valueCurve);
        f.Add("maxLevel", &UpgradeInfo::maxLevel);
        f.Add("type", &UpgradeInfo::type);
    }
};

} // namespace mq
