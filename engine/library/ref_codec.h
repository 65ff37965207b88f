#pragma once
// Reading and copying Ref<T> fields. Included after Node is complete.
#include <string>

#include "engine/reflect/fields.h"
#include "engine/scene/node.h"

namespace mq {

template <class T>
struct FieldCodec<Ref<T>> {
    // "@Path/From/Root" or "@Path:Type" in the same file; "$folder/Name" for a template.
    static void Load(const nlohmann::json& v, Ref<T>& out, LoadContext& ctx) {
        if (v.is_null()) {
            out = nullptr;
            return;
        }
        if (!v.is_string()) ctx.Fail("a reference like \"@Path/To/Node\" or \"$folder/Template\"");
        std::string text = v.get<std::string>();
        std::string_view typeName;
        std::string path = text;
        if (auto colon = text.find(':'); colon != std::string::npos) {
            path = text.substr(0, colon);
            typeName = std::string_view(text).substr(colon + 1);
        }
        Node* node = nullptr;
        if (!path.empty() && path[0] == '@')
            node = ctx.ResolveNode(std::string_view(path).substr(1));
        else if (!path.empty() && path[0] == '$')
            node = ctx.ResolveTemplate(path);
        else
            ctx.Fail("a reference starting with @ or $");
        if (!node) ctx.Fail("a node at " + path);
        if constexpr (std::is_same_v<T, Node>) {
            out = node;
        } else {
            T* found = nullptr;
            for (size_t i = 0; i < node->ComponentCount() && !found; ++i) {
                Component* c = node->ComponentAt(i);
                if (!typeName.empty() && c->Type().name != typeName) continue;
                found = dynamic_cast<T*>(c);
            }
            if (!found) ctx.Fail("a node at " + path + " with a component of the referenced type");
            out = found;
        }
    }
    static void Copy(const Ref<T>& s, Ref<T>& t, const CopyContext& ctx) {
        T* source = s.Get();
        t = source ? dynamic_cast<T*>(ctx.Remap(source)) : nullptr;
    }
};

} // namespace mq
