#pragma once
#include <glm/glm.hpp>

namespace mq {

struct CameraView;
class Canvas;
class UiRect;

// A point of the level as a camera shows it on a canvas.
struct CanvasView {
    glm::vec2 position{0}; // canvas units from the canvas centre
    bool behind = false;   // behind the camera, where it shows nothing
};

// The view's pixels are mapped onto the canvas's screen, so the two agree even while they
// are sized apart (a window being resized, a test screen). A point behind a perspective camera
// comes out mirrored through the screen centre; `behind` tells it apart.
CanvasView ViewOnCanvas(const Canvas& canvas, const CameraView& view, glm::vec3 world);

// Puts the element's pivot on a point of its canvas, whatever elements lie between the two
// (the element keeps its own local z).
void PlaceOnCanvas(UiRect& rect, const Canvas& canvas, glm::vec2 canvasPoint);

} // namespace mq
