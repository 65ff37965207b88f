#include "game/core/helpers/deep_child.h"

namespace mq::Extantions {

Node* FindDeepChild(const Node* parent, std::string_view name) {
    if (!parent) return nullptr;
    // The path search answers an empty path with the node itself, which is no child.
    if (Node* direct = parent->FindPath(name); direct && direct != parent) return direct;
    for (size_t i = 0; i < parent->ChildCount(); ++i)
        if (Node* found = FindDeepChild(parent->Child(i), name)) return found;
    return nullptr;
}

} // namespace mq::Extantions
