#pragma once
#include <memory>

#include "engine/reflect/fields.h"

namespace mq {

// A described record held through a shared pointer, so that plain copies of the owner share
// it. Loading makes a new object; copying a template gives the copy its own object.
template <class M>
struct FieldCodec<std::shared_ptr<M>, std::enable_if_t<Described<M>>> {
    static void Load(const nlohmann::json& v, std::shared_ptr<M>& out, LoadContext& ctx) {
        auto loaded = std::make_shared<M>();
        FieldCodec<M>::Load(v, *loaded, ctx);
        out = std::move(loaded);
    }
    static void Copy(const std::shared_ptr<M>& s, std::shared_ptr<M>& t, const CopyContext& ctx) {
        if (!s) {
            t = nullptr;
            return;
        }
        auto copy = std::make_shared<M>();
        FieldCodec<M>::Copy(*s, *copy, ctx);
        t = std::move(copy);
    }
};

} // namespace mq
