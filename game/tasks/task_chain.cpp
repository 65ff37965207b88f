/*
 * Turns a place in the level into one a worker can walk to, by snapping it to the navigation mesh.
 */
#include "game/tasks/task_chain.h"

#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_world.h"

namespace mq {

glm::vec3 ApproachPoint(const Component& owner, const Node* point) {
    return FloorPoint(owner, (point ? point : &owner.GetNode())->GetTransform().Position());
}

glm::vec3 FloorPoint(const Component& owner, glm::vec3 at) {
    const Scene* scene = owner.GetScene();
    const NavWorld* world = scene ? scene->FindService<NavWorld>() : nullptr;
    const NavMesh* mesh = world ? world->Mesh() : nullptr;
    glm::vec3 floor;
    // floor holds a usable value only when NearestPoint succeeds, so a failed search falls back to
    // the given point.
    return mesh && mesh->NearestPoint(at, floor) ? floor : at;
}

} // namespace mq
