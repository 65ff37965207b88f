/*
 * Resolves the text of a reference field to a node or component. The text is split at its first
 * colon, and its first character picks the lookup: '@' searches the tree being loaded, '$' asks
 * for a template. A component is then sought among those on the node found. JSON null gives a null
 * pointer, while a reference that does not resolve ends in ctx.Fail.
 */
#include "engine/library/ref_codec.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/node.h"

namespace mq {

namespace {
// The node a reference names, with the ":Type" part (if any) cut off into `typeName`.
Node* ResolveReference(const nlohmann::json& v, std::string& path, std::string& typeName, LoadContext& ctx) {
    if (!v.is_string()) ctx.Fail("a reference like \"@Path/To/Node\" or \"$folder/Template\"");
    std::string text = v.get<std::string>();
    path = text;
    // "@Counter/Tray:ItemStack" becomes path "@Counter/Tray" and type "ItemStack".
    if (auto colon = text.find(':'); colon != std::string::npos) {
        path = text.substr(0, colon);
        typeName = text.substr(colon + 1);
    }
    Node* node = nullptr;
    if (!path.empty() && path[0] == '@')
        node = ctx.ResolveNode(std::string_view(path).substr(1));
    else if (!path.empty() && path[0] == '$')
        node = ctx.ResolveTemplate(path);
    else
        ctx.Fail("a reference starting with @ or $");
    if (!node) ctx.Fail("a node at " + path);
    return node;
}
} // namespace

Node* detail::LoadNodeReference(const nlohmann::json& v, LoadContext& ctx) {
    if (v.is_null()) return nullptr;
    std::string path, typeName;
    return ResolveReference(v, path, typeName, ctx);
}

Component* detail::LoadComponentReference(const nlohmann::json& v, bool (*accepts)(const Component& c),
                                          LoadContext& ctx) {
    if (v.is_null()) return nullptr;
    std::string path, typeName;
    Node* node = ResolveReference(v, path, typeName, ctx);
    Component* found = nullptr;
    for (size_t i = 0; i < node->ComponentCount() && !found; ++i) {
        Component* c = node->ComponentAt(i);
        // A named type must match exactly; without one, the node's component order decides.
        if (!typeName.empty() && c->Type().name != typeName) continue;
        if (accepts(*c)) found = c;
    }
    if (!found) ctx.Fail("a node at " + path + " with a component of the referenced type");
    return found;
}

} // namespace mq
