#pragma once
#include <glm/glm.hpp>

#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace mq {
namespace AddOns {

// A screen position in pixels as a point of `canvas`: measured from the canvas centre, in
// canvas units, z 0.
inline glm::vec3 ScreenToCanvasPoint(const Canvas& canvas, glm::vec3 screen) {
    return canvas.ScreenToCanvasPoint(screen);
}

// Where `camera` shows a point of the level, as a point of `canvas` (for markers and labels
// that follow things in the level).
inline glm::vec3 WorldPositionToCanvasPosition(const Canvas& canvas, glm::vec3 world, const Camera& camera) {
    return ScreenToCanvasPoint(canvas, camera.WorldToScreen(world));
}

} // namespace AddOns
} // namespace mq
