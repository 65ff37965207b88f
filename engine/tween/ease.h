#pragma once
#include <cstdint>
#include <string_view>

namespace mq {

// The shape of an animation's progress over its duration.
enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    COUNT
};

// The easing a tween gets when game code names none: out-quad starts quickly and settles
// gently, which suits the short hops, pops and slides that make up most of the game's motion.
// Sequences are the exception: their own timeline is linear unless an easing is set on them.
inline constexpr Ease DEFAULT_EASE = Ease::OutQuad;

// Eased progress for t in [0, 1]. The ends are exact: 0 gives 0 and 1 gives 1.
// Back and elastic overshoot in between.
float EaseValue(Ease ease, float t);

template <class E>
struct EnumNames;

// Data files name easings as written here ("OutBack", "InExpo", ...).
template <>
struct EnumNames<Ease> {
    static constexpr std::string_view NAMES[] = {
        "Linear",    "InSine",     "OutSine",    "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
        "InCubic",   "OutCubic",   "InOutCubic", "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
        "OutQuint",  "InOutQuint", "InExpo",     "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
        "InOutCirc", "InBack",     "OutBack",    "InOutBack", "InElastic", "OutElastic", "InOutElastic",
        "InBounce",  "OutBounce",  "InOutBounce"};
    static_assert(std::size(NAMES) == static_cast<size_t>(Ease::COUNT));
};

} // namespace mq
