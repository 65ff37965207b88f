/*
 * Computes a value directly from its level, so jumping to a level gives the same result as
 * climbing to it.
 */
#include "game/economy/value_incremental.h"

#include <cmath>

namespace mq {
namespace {

// A float power as the single-precision rounding of the exact power.
float PowF(float base, float exponent) {
    return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
}

} // namespace

void ValueIncremental::SetLevel(int savedLevel) {
    level = savedLevel;
    float L = static_cast<float>(savedLevel);
    float result;
    switch (incrementType) {
    case IncrementType::BasePercentage:
        // With a base of 200, an amount of 10 and level 3, this gives 260; the compounding rule
        // below gives about 266.2.
        result = baseValue + baseValue * (amount * L / 100.0f);
        break;
    case IncrementType::CurrentPercentage:
        result = baseValue * PowF((amount + 100.0f) / 100.0f, L);
        break;
    case IncrementType::Add:
        result = baseValue + amount * L;
        break;
    case IncrementType::Divide:
        result = baseValue * PowF(1.0f / amount, L);
        break;
    default:
        return;
    }
    value = static_cast<double>(result);
}

void ValueIncremental::OnIncrementTypeChange() {
    // For example, a base of 50 with amount 6 and maxLevel 10 resets the amount, as 60 exceeds 50.
    if (baseValue < amount * static_cast<float>(maxLevel)) amount = 0.0f;
}

} // namespace mq
