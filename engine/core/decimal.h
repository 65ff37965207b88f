#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mq {

// An exact decimal number: a sign, a mantissa of at most 96 bits and a scale of 0 to 28
// decimal places (value = mantissa / 10^scale). Prices read off curves are kept in it so
// that they show and truncate as the authored decimal figures, not as binary floats.
//
// Values are kept in their shortest form (no trailing zeros after the decimal point), so two
// decimals are equal exactly when their members are.
class Decimal {
public:
    static constexpr int MAX_SCALE = 28;
    __extension__ using Mantissa = unsigned __int128;
    static constexpr Mantissa MAX_MANTISSA = (Mantissa(1) << 96) - 1;

    constexpr Decimal() = default;
    static Decimal FromInteger(int64_t value);
    static Decimal FromUnsigned(uint64_t value);
    // The nearest decimal with at most 7 significant digits (halves to even):
    // 123456792f gives 123456800, 1234567.8f gives 1234568. Beyond the largest decimal
    // (about 7.9e28) the result saturates at it, keeping the sign; NaN gives 0; magnitudes
    // below 0.5e-28 give 0.
    static Decimal FromFloat(float value);
    // Plain decimal text: optional sign, digits, optionally '.' and more digits. Nothing when
    // the text is not of that form, has more than 28 decimals, or does not fit 96 bits.
    static std::optional<Decimal> Parse(std::string_view text);

    // Toward zero; saturates at 0 for negative values and at 2^64 - 1 above it.
    uint64_t TruncateToUInt64() const;
    double ToDouble() const;
    // Digits with '-' and '.', no exponent, no trailing zeros: "123456800", "-0.5".
    std::string ToString() const;

    bool IsNegative() const { return m_Negative; }
    bool IsZero() const { return m_Mantissa == 0; }
    Mantissa GetMantissa() const { return m_Mantissa; }
    int Scale() const { return m_Scale; }

    friend bool operator==(const Decimal&, const Decimal&) = default;

private:
    Decimal(bool negative, Mantissa mantissa, int scale);

    Mantissa m_Mantissa = 0;
    int m_Scale = 0;
    bool m_Negative = false;
};

} // namespace mq
