#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace mq {

class Node;

// Where an item flies to join an inventory: it is re-parented to Parent, keeping its place in
// the world, and lands at Offset in Parent's space. A point without a parent leads nowhere.
struct ItemPoint {
    glm::vec3 Offset{0};
    glm::quat Rotation{0, 0, 0, 0}; // landing orientation; nobody turns the item to it
    Node* Parent = nullptr;
};

} // namespace mq
