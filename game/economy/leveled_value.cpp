/*
 * Turns a level into a value: levels inside the authored table are read from it, later ones are
 * computed from its last entry. SetLevel deals with bad levels, picks the rule and stores the
 * result, while Percent and Add compute in double and convert back through FromDouble. The member
 * templates are defined here, so a new value type needs its own instantiation at the end.
 */
#include "game/economy/leveled_value.h"

#include "engine/core/log.h"
#include "game/core/helpers/truncate.h"

namespace mq {
namespace detail {

void ReportBadLevel(int level, size_t count) {
    if (count == 0)
        Log::Error("Leveled value has no values, asked for level {}", level);
    else
        Log::Error("Leveled value asked for level {}, using level 0", level);
}

void ReportBadLevelingFunction(LevelingFunctionType function) {
    Log::Error("Unknown leveling function {}, keeping the last authored value", static_cast<int>(function));
}

} // namespace detail

template <class T>
T LeveledValue<T>::FromDouble(double v) {
    // A plain cast of a double outside an integer type's range is undefined behaviour, so integers
    // take the saturating path.
    if constexpr (std::is_integral_v<T>)
        return TruncateTo<T>(v);
    else
        return static_cast<T>(v);
}

template <class T>
void LeveledValue<T>::SetLevel(int level) {
    size_t n = values.size();
    if (n == 0) {
        // Nothing to read: the value stays as it is.
        detail::ReportBadLevel(level, n);
        return;
    }
    if (level < 0) {
        detail::ReportBadLevel(level, n);
        level = 0;
    }
    if (static_cast<size_t>(level) < n) {
        m_Value = values[static_cast<size_t>(level)];
        return;
    }
    // Level n is one step past the last authored value.
    int steps = level - static_cast<int>(n) + 1;
    // With values {10, 20}, level 2 is steps = 2 - 2 + 1 = 1: Percent with an increase of 0.5
    // gives 30, Add with an increase of 5 gives 25.
    T last = values.back();
    switch (levelingFunction) {
    case LevelingFunctionType::Percent:
        m_Value = Percent(last, steps);
        break;
    case LevelingFunctionType::Add:
        m_Value = Add(last, steps);
        break;
    default:
        detail::ReportBadLevelingFunction(levelingFunction);
        m_Value = last;
        break;
    }
}

template <class T>
T LeveledValue<T>::Percent(T val, int steps) const {
    if (steps <= 0) return val;
    double v = static_cast<double>(val);
    // Fractions are carried between steps and dropped once at the end: an integer 5 at 0.5 for two
    // steps goes 7.5, 11.25 and returns 11, where truncating at each step would give 10.
    for (int i = 0; i < steps; ++i)
        v = v + v * increase;
    return FromDouble(v);
}

template <class T>
T LeveledValue<T>::Add(T val, int steps) const {
    return FromDouble(increase * steps + static_cast<double>(val));
}

template class LeveledValue<int32_t>;
template class LeveledValue<float>;
template class LeveledValue<double>;
template class LeveledValue<uint64_t>;

} // namespace mq
