#pragma once

#include "engine/anim/curve.h"
#include "engine/reflect/decimal_codec.h"
#include "engine/reflect/fields.h"
#include "game/economy/copyable_event.h"
#include "game/economy/resource_type.h"

namespace mq {

// An exact decimal read off an authored curve at a level: a building's price. Owners that
// need whole cash truncate it (Decimal::TruncateToUInt64).
//
// Clone shares the curve and copies the onUpgrade subscribers present at the time.
// Nothing here raises onUpgrade.
struct ValueCurve {
    Curve valueCurve;
    int maxLevel = 0;
    ResourceType type = ResourceType::Cash;
    int level = 0;
    Decimal value;
    CopyableEvent<> onUpgrade;

    // value: the curve at the level, as the nearest decimal of at most 7 significant digits.
    void SetLevel(int savedLevel);
    void Upgrade() { SetLevel(level + 1); }

    ValueCurve Clone() const { return *this; }

    static void Describe(Fields<ValueCurve>& f) {
        f.Add("valueCurve", &ValueCurve::valueCurve);
        f.Add("maxLevel", &ValueCurve::maxLevel);
        f.Add("type", &ValueCurve::type);
    }
};

} // namespace mq
