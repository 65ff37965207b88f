#pragma once
// Reading and copying Ref<T> fields.
#include <type_traits>

#include <nlohmann/json_fwd.hpp>

#include "engine/reflect/fields.h"
#include "engine/scene/node.h"

namespace mq {

namespace detail {
// "@Path/From/Root" in the same file or "$folder/Name" for a template; null reads as none.
Node* LoadNodeReference(const nlohmann::json& v, LoadContext& ctx);
// The same with ":Type" allowed after the path: the first component of the node (of the named
// type, if one is named) that `accepts` takes.
Component* LoadComponentReference(const nlohmann::json& v, bool (*accepts)(const Component& c),
                                  LoadContext& ctx);
} // namespace detail

template <class T>
struct FieldCodec<Ref<T>> {
    // "@Path/From/Root" or "@Path:Type" in the same file; "$folder/Name" for a template.
    static void Load(const nlohmann::json& v, Ref<T>& out, LoadContext& ctx) {
        if constexpr (std::is_same_v<T, Node>) {
            out = detail::LoadNodeReference(v, ctx);
        } else {
            Component* found = detail::LoadComponentReference(
                v, [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }, ctx);
            out = dynamic_cast<T*>(found);
        }
    }
    static void Copy(const Ref<T>& s, Ref<T>& t, const CopyContext& ctx) {
        T* source = s.Get();
        t = source ? dynamic_cast<T*>(ctx.Remap(source)) : nullptr;
    }
};

} // namespace mq
