/*
 * Ends the list's ownership of nodes, by handing one back or deleting all.
 */
#include "engine/scene/node_list.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace mq {

std::unique_ptr<Node> NodeList::Remove(const Node* node) {
    auto it = std::find(m_Nodes.begin(), m_Nodes.end(), node);
    if (it == m_Nodes.end()) return nullptr;
    // Ownership is taken over before the pointer leaves the list.
    std::unique_ptr<Node> owned(*it);
    m_Nodes.erase(it); // plain pointers: one memmove
    return owned;
}

void NodeList::Clear() {
    for (Node* node : m_Nodes)
        delete node;
    m_Nodes.clear();
}

} // namespace mq
