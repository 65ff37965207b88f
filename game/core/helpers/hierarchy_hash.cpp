/*
 * Turns a node's place in its tree into a 64-bit number by climbing to the root, counting the tree
 * and hashing joined names.
 */
#include "game/core/helpers/hierarchy_hash.h"

#include <string>

#include "engine/scene/node.h"

namespace mq::AddOns {
namespace {

size_t CountNodes(const Node& node) {
    size_t count = 1;
    for (size_t i = 0; i < node.ChildCount(); ++i)
        count += CountNodes(*node.Child(i));
    return count;
}

uint64_t Fnv1a(const std::string& text) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

} // namespace

uint64_t ConstantHash(const Node& node) {
    const Node* root = &node;
    while (root->Parent())
        root = root->Parent();
    size_t total = CountNodes(*root);

    std::string path;
    // The guard keeps the unsigned subtraction from wrapping; smaller trees hash an empty text. In
    // a chain of 4 nodes the deepest contributes 2 names.
    if (total > 2) {
        size_t names = total - 2;
        for (const Node* n = &node; n && names > 0; n = n->Parent(), --names)
            path += n->Name();
    }
    return Fnv1a(path);
}

} // namespace mq::AddOns
