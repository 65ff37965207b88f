/*
 * Flattens each active canvas's node tree into one shared item array, recording per canvas the
 * range it filled. The walk goes depth first, carrying the transform, parent rectangle, opacity
 * and pressed state down by value, so siblings do not affect each other.
 */
#include "engine/ui/ui_draw_list.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/ui/canvas.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"

namespace mq {

namespace {
struct Walk {
    UiDrawList& out;

    void Visit(const Node& node, const glm::mat4& toSpace, const UiBox& rect, float alpha, bool pressed) {
        if (const UiGroup* g = node.GetComponent<UiGroup>(); g && g->IsEnabled()) alpha *= g->Alpha();
        // Opacity only multiplies downwards, so nothing below a zero can show and the whole
        // subtree is skipped.
        if (alpha <= 0) return;
        // Buttons are checked in a pass of their own, so an image listed before its button on the
        // same node still gets the pressed state.
        for (size_t i = 0; i < node.ComponentCount(); ++i) {
            const Component* c = node.ComponentAt(i);
            if (!c->IsEnabled()) continue;
            if (auto* button = dynamic_cast<const UiButton*>(c)) pressed = pressed || button->IsPressed();
        }
        for (size_t i = 0; i < node.ComponentCount(); ++i) {
            const Component* c = node.ComponentAt(i);
            if (!c->IsEnabled()) continue;
            if (auto* image = dynamic_cast<const UiImage*>(c))
                out.items.push_back({toSpace, rect, alpha, pressed, image, nullptr});
            else if (auto* text = dynamic_cast<const UiText*>(c); text && !text->text.empty())
                out.items.push_back({toSpace, rect, alpha, pressed, nullptr, text});
        }
        for (size_t i = 0; i < node.ChildCount(); ++i) {
            const mq::Node& child = *node.Child(i);
            // A nested canvas is not drawn as part of this one; it gets its own batch if the
            // system lists it.
            if (!child.IsActiveSelf() || child.GetComponent<Canvas>()) continue;
            const Transform& t = child.GetTransform();
            glm::vec3 position = t.LocalPosition();
            // Without a UiRect the box stays empty and children are laid out against that.
            UiBox childRect;
            if (const UiRect* r = child.GetComponent<UiRect>()) {
                UiRect::Placement place = r->PlaceIn(rect);
                position = {place.pivotPosition, position.z};
                // The origin is the pivot: pivot (0.5, 0.5) and size 200 x 100 give a lower-left
                // corner of (-100, -50).
                childRect = {-r->Pivot() * place.rectSize, place.rectSize};
            }
            glm::mat4 local = glm::translate(glm::mat4(1), position) * glm::mat4_cast(t.LocalRotation());
            Visit(child, toSpace * glm::scale(local, t.LocalScale()), childRect, alpha, pressed);
        }
    }
};
} // namespace

void CollectUiDrawList(const UiSystem& ui, UiDrawList& out) {
    out.Clear();
    Walk walk{out};
    for (const Canvas* canvas : ui.Canvases()) {
        const Node& node = canvas->GetNode();
        if (!node.IsActiveInHierarchy()) continue;
        // Kept as an index because items may reallocate while the walk appends.
        size_t first = out.items.size();
        walk.Visit(node, canvas->CanvasToScreen(), canvas->LocalRect(), 1, false);
        out.canvases.push_back({canvas, first, out.items.size() - first});
    }
}

} // namespace mq
