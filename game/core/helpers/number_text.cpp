#include "game/core/helpers/number_text.h"

#include <charconv>
#include <cmath>

namespace mq {
namespace {

constexpr std::string_view STATIC_SHORTHANDS[] = {"", "K", "M", "B", "T"};
constexpr std::string_view ACRONYMS[] = {"", "K", "M", "B", "T", "QD", "QT"};

// `value` rounded to `decimals` (0 or 1) places, exact halves away from zero.
std::string FormatRounded(double value, int decimals) {
    double fraction = std::fabs(value - std::trunc(value)); // exact
    // A half at 0 places is a fraction of exactly 0.5; at 1 place an odd number of quarters.
    double quarters = fraction * 4.0;
    bool half =
        decimals == 0 ? fraction == 0.5 : quarters == std::floor(quarters) && std::fmod(quarters, 2.0) == 1.0;
    // The neighbour away from zero lies past the half and short of the next one.
    if (half) value = std::nextafter(value, value > 0 ? INFINITY : -INFINITY);

    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    std::string text(buf, res.ptr);
    // A value that rounds to zero shows as zero, without a sign.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

template <class F>
std::string Squash(F v) {
    size_t i = 0;
    while (i < 6) {
        F w = v / F(1000);
        if (w > F(-1) && w < F(1)) break;
        v = w;
        ++i;
    }
    // Negative values have a negative fraction and so never show a decimal.
    int decimals = (i == 0 || v - std::trunc(v) < F(0.1)) ? 0 : 1;
    return FormatRounded(static_cast<double>(v), decimals) + std::string(ACRONYMS[i]);
}

} // namespace

namespace Extantions {

std::string ToShortString(uint64_t value) {
    std::string s = std::to_string(value);
    if (value < 1000) return s;
    size_t n = s.size();
    size_t k = (n - 1) / 3;

    std::string suffix;
    if (k < std::size(STATIC_SHORTHANDS)) {
        suffix = STATIC_SHORTHANDS[k];
    } else {
        size_t j = k - std::size(STATIC_SHORTHANDS);
        suffix.assign(j / 26 + 1, 'a');
        suffix.push_back(static_cast<char>('a' + j % 26));
    }

    size_t headLength = n - 3 * k;
    std::string text = s.substr(0, headLength);
    std::string decimals = s.substr(headLength, 2);
    while (!decimals.empty() && decimals.back() == '0')
        decimals.pop_back();
    if (!decimals.empty()) text += "." + decimals;
    return text + suffix;
}

} // namespace Extantions

namespace AddOns {

std::string SquashedString(float value) {
    return Squash<float>(value);
}
std::string SquashedString(int32_t value) {
    return Squash<float>(static_cast<float>(value));
}
std::string SquashedString(int64_t value) {
    return Squash<double>(static_cast<double>(value));
}
std::string SquashedString(uint64_t value) {
    return Squash<double>(static_cast<double>(value));
}
std::string SquashedString(double value) {
    return Squash<double>(value);
}

} // namespace AddOns
} // namespace mq
