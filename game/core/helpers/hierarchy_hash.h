#pragma once
#include <cstdint>

namespace mq {

class Node;

namespace AddOns {

// A hash of where a node sits: the names of the node and its ancestors, nearest first, at
// most (nodes in its whole tree - 2) of them, hashed with 64-bit FNV-1a. Stable across runs.
uint64_t ConstantHash(const Node& node);

} // namespace AddOns
} // namespace mq
