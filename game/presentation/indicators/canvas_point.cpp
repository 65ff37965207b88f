/*
 * ViewOnCanvas turns a level point into canvas units from the canvas centre, and PlaceOnCanvas
 * takes such a point and converts it to the space of the element's own parent.
 */
#include "game/presentation/indicators/canvas_point.h"

#include "engine/render/projection.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"

namespace mq {

CanvasView ViewOnCanvas(const Canvas& canvas, const CameraView& view, glm::vec3 world) {
    const glm::vec3 screen = view.WorldToScreen(world);
    // At least one pixel each way, so an empty viewport does not divide by zero.
    const glm::vec2 pixels = glm::max(view.viewport, glm::vec2(1));
    const glm::vec2 canvasScreen = canvas.ScreenSize();
    const glm::vec2 onCanvasScreen = glm::vec2(screen) / pixels * canvasScreen;
    // Pixel (750, 250) of a 1000 x 500 view, on a 2000 x 1000 canvas screen at scale 2, becomes
    // ((1500, 500) - (1000, 500)) / 2 = (250, 0).
    return {(onCanvasScreen - canvasScreen * 0.5f) / canvas.ScaleFactor(), screen.z <= 0};
}

void PlaceOnCanvas(UiRect& rect, const Canvas& canvas, glm::vec2 canvasPoint) {
    const float z = rect.GetTransform().LocalPosition().z;
    const Node* parent = rect.GetNode().Parent();
    if (!parent || parent == &canvas.GetNode()) {
        rect.SetLocalPosition({canvasPoint, z});
        return;
    }
    // The node tree mirrors the layout, so the canvas's own space leads to the parent's.
    const glm::vec3 world = canvas.GetTransform().TransformPoint({canvasPoint, 0});
    const glm::vec3 local = parent->GetTransform().InverseTransformPoint(world);
    rect.SetLocalPosition({local.x, local.y, z});
}

} // namespace mq
