/*
 * Picks a route by the JSON kind of the value: integers convert directly, floating-point numbers
 * and strings go through Decimal::Parse, and anything else fails.
 */
#include "engine/reflect/decimal_codec.h"

#include <charconv>
#include <system_error>

#include <nlohmann/json.hpp>

namespace mq {

void FieldCodec<Decimal>::Load(const nlohmann::json& v, Decimal& out, LoadContext& ctx) {
    const char* expected = "a decimal: a number or a text like \"12.35\", within 7.9e28, at most 28 decimals";
    // Tested first because is_number_integer is also true for unsigned values, and those above the
    // int64_t maximum would not survive the signed branch.
    if (v.is_number_unsigned()) {
        out = Decimal::FromUnsigned(v.get<uint64_t>());
    } else if (v.is_number_integer()) {
        out = Decimal::FromInteger(v.get<int64_t>());
    } else if (v.is_number_float()) {
        // The shortest text that reads back as the same double, as it was most likely written.
        char buf[400];
        // Fixed notation writes no exponent: 1e22 becomes a 1 and 22 zeros.
        auto res = std::to_chars(buf, buf + sizeof buf, v.get<double>(), std::chars_format::fixed);
        if (res.ec != std::errc()) ctx.Fail(expected);
        std::optional<Decimal> d = Decimal::Parse(std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
        if (!d) ctx.Fail(expected);
        out = *d;
    } else if (v.is_string()) {
        std::optional<Decimal> d = Decimal::Parse(v.get<std::string>());
        if (!d) ctx.Fail(expected);
        out = *d;
    } else {
        ctx.Fail(expected);
    }
}

} // namespace mq
