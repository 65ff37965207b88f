#pragma once
#include <optional>

#include "engine/reflect/fields.h"

namespace mq {

// A described record that may be left out of the data: absent (or null) reads as none.
template <class M>
struct FieldCodec<std::optional<M>, std::enable_if_t<Described<M>>> {
    static void Load(const nlohmann::json& v, std::optional<M>& out, LoadContext& ctx) {
        if (detail::IsNull(v)) {
            out.reset();
            return;
        }
        out.emplace();
        FieldCodec<M>::Load(v, *out, ctx);
    }
    static void Copy(const std::optional<M>& s, std::optional<M>& t, const CopyContext& ctx) {
        if (!s) {
            t.reset();
            return;
        }
        if (!t) t.emplace();
        FieldCodec<M>::Copy(*s, *t, ctx);
    }
};

} // namespace mq
