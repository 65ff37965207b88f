#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace mq {

// Y is up and Z is forward (the world is left-handed, as seen on screen); Euler angles are
// degrees, applied Z first, then X, then Y, so yaw is the last turn.
glm::quat EulerToQuat(glm::vec3 degrees);
glm::vec3 QuatToEuler(glm::quat q); // each angle in [0, 360)
glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = {0, 1, 0});
glm::quat RotateTowards(glm::quat from, glm::quat to, float maxDegrees);
float AngleBetween(glm::quat a, glm::quat b); // degrees

} // namespace mq
