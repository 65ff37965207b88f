/*
 * Evaluates a named easing by forwarding to the inline curve switch.
 */
#include "engine/tween/ease.h"

#include "engine/tween/ease_curves.h"

namespace mq {

float EaseValue(Ease ease, float t) {
    return ease_curves::EaseCurve(ease, t);
}

} // namespace mq
