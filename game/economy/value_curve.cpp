/*
 * Reads the curve at a level and stores it as a decimal.
 */
#include "game/economy/value_curve.h"

namespace mq {

void ValueCurve::SetLevel(int savedLevel) {
    level = savedLevel;
    value = Decimal::FromFloat(valueCurve.Evaluate(static_cast<float>(savedLevel)));
}

} // namespace mq
