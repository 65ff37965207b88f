#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/ui_box.h"

namespace mq {

class Canvas;
class UiImage;
class UiSystem;
class UiText;

// One picture or text to draw, with everything the drawing side needs to place it.
struct UiDrawItem {
    // From the element's own space (origin at its pivot) to screen pixels for a screen canvas,
    // or to the canvas's own space for a world canvas (the drawer adds the canvas's placement
    // in the world).
    glm::mat4 toCanvasSpace{1};
    UiBox rect;           // the element's rectangle in its own space
    float alpha = 1;      // opacity of the groups above, to multiply with the colour's
    bool pressed = false; // on or under a button that is held down
    const UiImage* image = nullptr;
    const UiText* text = nullptr;
};

// The items of one canvas, in drawing order.
struct UiCanvasBatch {
    const Canvas* canvas = nullptr;
    size_t first = 0;
    size_t count = 0;
};

// The scene's interface for one frame, gathered without touching any graphics device: canvases
// in drawing order, and within each canvas its elements parents first, siblings in order, so
// later items cover earlier ones. Inactive nodes, disabled components, empty texts and
// subtrees whose groups make them fully transparent are left out.
struct UiDrawList {
    std::vector<UiCanvasBatch> canvases;
    std::vector<UiDrawItem> items;
    void Clear() {
        canvases.clear();
        items.clear();
    }
};

// Storage is reused, so collecting a steady interface does not allocate.
void CollectUiDrawList(const UiSystem& ui, UiDrawList& out);

} // namespace mq
