#pragma once
#include "engine/core/decimal.h"
#include "engine/reflect/fields.h"

namespace mq {

// In data files a decimal is a JSON number (whole numbers exactly) or a string of plain
// decimal text ("12.35") for figures that must not pass through binary floating point.
template <>
struct FieldCodec<Decimal> : PlainCodec<Decimal> {
    static void Load(const nlohmann::json& v, Decimal& out, LoadContext& ctx);
};

} // namespace mq
