#pragma once
#include <cstddef>
#include <memory>
#include <vector>

namespace mq {

class Node;

// The children of a node, or the roots of a scene: owned and kept in order. Held as plain
// pointers so that taking one out moves the rest in one block copy; a pool's node may hold
// thousands of idle objects and hand out the oldest, at the front, many times a frame.
class NodeList {
public:
    NodeList() = default;
    NodeList(const NodeList&) = delete;
    NodeList& operator=(const NodeList&) = delete;
    ~NodeList() { Clear(); }

    size_t size() const { return m_Nodes.size(); }
    bool empty() const { return m_Nodes.empty(); }
    Node* operator[](size_t i) const { return m_Nodes[i]; }
    Node* back() const { return m_Nodes.back(); }
    Node* const* begin() const { return m_Nodes.data(); }
    Node* const* end() const { return m_Nodes.data() + m_Nodes.size(); }

    void PushBack(std::unique_ptr<Node> node) { m_Nodes.push_back(node.release()); }
    // Hands `node` back to the caller; null if it is not in the list.
    std::unique_ptr<Node> Remove(const Node* node);
    // Destroys the nodes front to back.
    void Clear();

private:
    std::vector<Node*> m_Nodes;
};

} // namespace mq
