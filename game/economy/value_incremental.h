#pragma once
#include <string_view>

#include "engine/reflect/fields.h"
#include "game/economy/copyable_event.h"
#include "game/economy/resource_type.h"

namespace mq {

// The rule by which ValueIncremental grows with the level.
enum class IncrementType { BasePercentage = 0, CurrentPercentage = 1, Add = 2, Divide = 3 };

template <>
struct EnumNames<IncrementType> {
    static constexpr std::string_view NAMES[] = {"BasePercentage", "CurrentPercentage", "Add", "Divide"};
};

// A value computed from a base value by a closed-form rule of the level (the packing time).
// With L the level, in single precision:
//   BasePercentage     baseValue + baseValue * (amount * L / 100)
//   CurrentPercentage  baseValue * ((amount + 100) / 100)^L
//   Add                baseValue + amount * L
//   Divide             baseValue * (1 / amount)^L
// Any other rule leaves the value as it was. Nothing here raises onUpgrade.
struct ValueIncremental {
    float baseValue = 0.0f;
    IncrementType incrementType = IncrementType::BasePercentage;
    float amount = 0.0f;
    int maxLevel = 0;
    ResourceType type = ResourceType::Cash;
    int level = 0;
    double value = 0.0;
    CopyableEvent<> onUpgrade;

    void SetLevel(int savedLevel);
    void Upgrade() { SetLevel(level + 1); }
    // An authoring check: an amount whose maxLevel multiple exceeds baseValue is reset to 0.
    void OnIncrementTypeChange();

    ValueIncremental Clone() const { return *this; }

    static void Describe(Fields<ValueIncremental>& f) {
        f.Add("baseValue", &ValueIncremental::baseValue);
        f.Add("incrementType", &ValueIncremental::incrementType);
        f.Add("amount", &ValueIncremental::amount);
        f.Add("maxLevel", &ValueIncremental::maxLevel);
        f.Add("type", &ValueIncremental::type);
    }
};

} // namespace mq
