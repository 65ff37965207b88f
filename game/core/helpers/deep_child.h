#pragma once
#include <string_view>
#include <type_traits>

#include "engine/core/log.h"
#include "engine/scene/node.h"

namespace mq {
namespace Extantions {

// The child of `parent` called `name`, at any depth. A direct child (or an "A/B" path below
// `parent`) wins; otherwise each child's branch is searched the same way, in order, and the
// first match is returned. So at every node its own children come before their descendants,
// but a whole branch is searched before the next sibling's. None when `parent` is none or
// nothing matches; an empty name matches nothing.
Node* FindDeepChild(const Node* parent, std::string_view name);

// The child found as above; for a component type, that child's component of the type. When
// there is none, the error names what was looked for and where.
template <class T>
T* FindDeepChild(const Node* parent, std::string_view name) {
    Node* child = FindDeepChild(parent, name);
    std::string_view where = parent ? std::string_view(parent->Name()) : std::string_view("nothing");
    if (!child) {
        Log::Error("Can't find a child named '{}' under '{}'", name, where);
        return nullptr;
    }
    if constexpr (std::is_same_v<T, Node>) {
        return child;
    } else {
        T* found = child->GetComponent<T>();
        if (!found) Log::Error("The child '{}' under '{}' lacks the component looked for", name, where);
        return found;
    }
}

} // namespace Extantions
} // namespace mq
