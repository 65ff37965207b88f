#pragma once
#include <cstdint>
#include <string>

namespace mq {

// The short number formats of the displays and buttons.
namespace Extantions {

// Two truncated decimals and a thousands suffix ("K" to "T", then "aa", "ab", ...):
// 1234 gives "1.23K", 1009 gives "1K". Amounts on displays and payment zones.
std::string ToShortString(uint64_t value);

} // namespace Extantions

namespace AddOns {

// One rounded decimal (halves away from zero) and a thousands suffix ("K" to "QT"):
// 1234 gives "1.2K", 1999 gives "2.0K". Prices on the upgrade buttons. The float and int
// forms divide in single precision, the others in double precision.
std::string SquashedString(float value);
std::string SquashedString(int32_t value);
std::string SquashedString(int64_t value);
std::string SquashedString(uint64_t value);
std::string SquashedString(double value);

} // namespace AddOns
} // namespace mq
