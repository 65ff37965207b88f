#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace mq {

// Truncation toward zero into an integer type, saturating at the type's ends; NaN gives 0.
// A plain cast is undefined outside the range, and out-of-range values do come from
// compounding level rules and curves.
template <class I>
I TruncateTo(double value) {
    static_assert(std::is_integral_v<I>);
    if (std::isnan(value)) return 0;
    constexpr I LOW = std::numeric_limits<I>::min();
    constexpr I HIGH = std::numeric_limits<I>::max();
    // Both ends as doubles: LOW is exact (0 or a power of two); HIGH + 1 is a power of two.
    if (value <= static_cast<double>(LOW)) return LOW;
    if (value >= std::ldexp(1.0, std::numeric_limits<I>::digits)) return HIGH;
    return static_cast<I>(value);
}

} // namespace mq
