/*
 * Converts integers, floats and text to and from a sign, mantissa and scale. The factories check
 * the range, and the private constructor, which does not, brings their results to the shortest
 * form that equality depends on. Floats go through decimal text, so rounding happens on decimal
 * digits.
 */
#include "engine/core/decimal.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace mq {
namespace {

using Mantissa = Decimal::Mantissa;

// 10^38 is the largest power that fits 128 bits; callers here stay at 28 or below.
Mantissa Pow10(int n) {
    Mantissa p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

} // namespace

Decimal::Decimal(bool negative, Mantissa mantissa, int scale)
    : m_Mantissa(mantissa), m_Scale(scale), m_Negative(negative) {
    // 1500 at scale 3 becomes 15 at scale 1, which is 1.5. The loop stops at scale 0, so a whole
    // number such as 100 keeps its zeros.
    while (m_Scale > 0 && m_Mantissa % 10 == 0) {
        m_Mantissa /= 10;
        --m_Scale;
    }
    // Zero loses its sign, so "-0" parses to a value equal to 0.
    if (m_Mantissa == 0) {
        m_Scale = 0;
        m_Negative = false;
    }
}

Decimal Decimal::FromInteger(int64_t value) {
    // Magnitude without overflow for the most negative value.
    uint64_t magnitude =
        value < 0 ? uint64_t(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    return Decimal(value < 0, magnitude, 0);
}

Decimal Decimal::FromUnsigned(uint64_t value) {
    return Decimal(false, value, 0);
}

Decimal Decimal::FromFloat(float value) {
    if (std::isnan(value) || value == 0.0f) return Decimal();
    bool negative = std::signbit(value);
    double magnitude = std::fabs(static_cast<double>(value));
    // Infinity must be caught here, as its text has no digits or exponent to read.
    if (std::isinf(magnitude)) return Decimal(negative, MAX_MANTISSA, 0);

    // Seven significant digits of the exact binary value, correctly rounded: "d.dddddde±x".
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 6);
    std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
    size_t e = text.find('e');
    Mantissa digits = 0;
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.') digits = digits * 10 + static_cast<unsigned>(text[i] - '0');
    int exponent = 0;
    // from_chars does not accept a leading '+', so it is stepped over; a '-' is left for it to
    // read.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);

    // The digits are read as one whole number, six places too large. 123456792f gives
    // "1.234568e+08": digits 1234568, exponent 8, scale -2, and so 123456800. 0.1f gives 1000000
    // at scale 7, which shortens to 0.1.
    int scale = 6 - exponent;
    if (scale > MAX_SCALE) {
        // Too small for seven digits at 28 places: round at the 28th place instead.
        res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, MAX_SCALE);
        std::optional<Decimal> small = Parse(std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
        return small ? Decimal(negative, small->m_Mantissa, small->m_Scale) : Decimal();
    }
    if (scale < 0) {
        // Seven digits times 10^23 already passes 2^96.
        if (-scale > 22) return Decimal(negative, MAX_MANTISSA, 0);
        // Seven digits times at most 10^22 stay well within 128 bits, so the product is exact, but
        // it can still pass 96 bits: 8e28 does, and saturates.
        digits *= Pow10(-scale);
        if (digits > MAX_MANTISSA) return Decimal(negative, MAX_MANTISSA, 0);
        scale = 0;
    }
    return Decimal(negative, digits, scale);
}

std::optional<Decimal> Decimal::Parse(std::string_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::string_view whole, fraction;
    size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    whole = text.substr(start, i - start);
    if (i < text.size() && text[i] == '.') {
        start = ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        fraction = text.substr(start, i - start);
    }
    // Either side of the point may be empty, so "5." and ".5" pass, while ".", an empty text and
    // "1e5" do not.
    if (i != text.size() || (whole.empty() && fraction.empty())) return std::nullopt;
    // Done before the length check, so trailing zeros never count against the 28 places.
    while (!fraction.empty() && fraction.back() == '0')
        fraction.remove_suffix(1);
    if (fraction.size() > static_cast<size_t>(MAX_SCALE)) return std::nullopt;

    // Both parts run into one mantissa and the fraction's length is the scale: "12.50" gives 125
    // at scale 1.
    Mantissa m = 0;
    for (std::string_view part : {whole, fraction})
        for (char c : part) {
            m = m * 10 + static_cast<unsigned>(c - '0');
            // Checking after each digit keeps m below 2^96 before the next multiplication, so the
            // 128-bit value cannot wrap however long the text is.
            if (m > MAX_MANTISSA) return std::nullopt;
        }
    return Decimal(negative, m, static_cast<int>(fraction.size()));
}

uint64_t Decimal::TruncateToUInt64() const {
    if (m_Negative) return 0;
    // Integer division drops the fraction: 12.99 is 1299 / 100, giving 12.
    Mantissa whole = m_Mantissa / Pow10(m_Scale);
    if (whole > std::numeric_limits<uint64_t>::max()) return std::numeric_limits<uint64_t>::max();
    return static_cast<uint64_t>(whole);
}

double Decimal::ToDouble() const {
    // Reading the exact text rounds once, to the nearest double; converting and dividing the
    // mantissa could round several times.
    std::string text = ToString();
    double d = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), d);
    return d;
}

std::string Decimal::ToString() const {
    std::string digits;
    Mantissa m = m_Mantissa;
    // The body runs at least once, so zero yields "0" and not an empty text.
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    if (m_Scale > 0) {
        // Pads so that a digit stands before the point: 5 at scale 3 gets three zeros, "0005", and
        // then reads "0.005".
        if (digits.size() <= static_cast<size_t>(m_Scale))
            digits.insert(0, static_cast<size_t>(m_Scale) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<size_t>(m_Scale), 1, '.');
    }
    return m_Negative ? "-" + digits : digits;
}

} // namespace mq
