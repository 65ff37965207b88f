#pragma once
#include <optional>

#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/ui/ui_box.h"

namespace mq {

class Canvas;

// The rectangle of an interface element, laid out inside its parent's rectangle.
//
// The parent rectangle is the parent node's UiRect, else the parent node's Canvas; a plain
// node in between counts as an empty rectangle at its own origin. Anchors are fractions of
// the parent rectangle (0,0 its lower-left corner, 1,1 its upper-right): with both anchors at
// one point the element keeps its size and sits at an offset from that point; with anchors
// apart it stretches with the parent. `size` is added to the span between the anchors, so with
// equal anchors it is the element's size. The pivot is a fraction of the element's own
// rectangle; `anchoredPosition` is the pivot's offset from the point between the anchors
// that the pivot selects. The element's origin is its pivot.
//
// The layout owns the node's local x and y: move elements with SetAnchoredPosition or
// SetLocalPosition. The node's local z, rotation and scale are the element's own and are
// applied about the pivot.
class UiRect : public Component {
    MQ_COMPONENT(UiRect)
public:
    static void Describe(Fields<UiRect>& f) {
        f.Add("anchorMin", &UiRect::anchorMin);
        f.Add("anchorMax", &UiRect::anchorMax);
        f.Add("pivot", &UiRect::pivot);
        f.Add("anchoredPosition", &UiRect::anchoredPosition);
        f.Add("size", &UiRect::size);
    }

    glm::vec2 AnchorMin() const { return anchorMin; }
    glm::vec2 AnchorMax() const { return anchorMax; }
    glm::vec2 Pivot() const { return pivot; }
    glm::vec2 AnchoredPosition() const { return anchoredPosition; }
    glm::vec2 Size() const { return size; }
    void SetAnchorMin(glm::vec2 a);
    void SetAnchorMax(glm::vec2 a);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 p);
    void SetAnchoredPosition(glm::vec2 p);
    void SetSize(glm::vec2 s);

    // The element's real size, whatever its anchors; setting it keeps the anchors.
    glm::vec2 RectSize() const;
    void SetRectSize(glm::vec2 s);

    // The pivot's place in the parent's space (origin at the parent's pivot), with the node's
    // local z. Setting it moves the anchored position to match and sets the local z.
    glm::vec3 LocalPosition() const;
    void SetLocalPosition(glm::vec3 p);

    // The rectangle around the element's own origin (its pivot), in its own units.
    UiBox LocalRect() const;
    // The parent's rectangle, in the parent's space.
    UiBox ParentRect() const;

    // The canvas above this element (nearest in the parents), or null.
    Canvas* GetCanvas() const;
    // From the element's own space to its canvas's space (canvas units, origin at its centre).
    glm::mat4 ToCanvas() const;
    // The bounding box of the element in screen pixels; empty when it is not under a screen
    // canvas (a world canvas has no fixed place on the screen).
    std::optional<UiBox> ScreenRect() const;
    // Whether a screen point (pixels) falls inside the element, rotation and scale included.
    bool ContainsScreenPoint(glm::vec2 screen) const;

    // Writes the layout into the node's local x and y (done for the whole tree every frame,
    // and by every setter for the element itself).
    void ApplyLayout();
    // The same within a parent rectangle the caller already knows; returns this element's own
    // rectangle, for the elements below it.
    UiBox ApplyLayoutIn(const UiBox& parentRect);

    // Layout maths, the same for every element: the pivot's place in the parent's space and
    // the element's size, from a parent rectangle.
    struct Placement {
        glm::vec2 pivotPosition{0};
        glm::vec2 rectSize{0};
    };
    Placement PlaceIn(const UiBox& parentRect) const;

    void OnCreate() override { ApplyLayout(); }
    void OnEnable() override { ApplyLayout(); }

private:
    // The point between the anchors that the pivot selects, in the parent's space.
    glm::vec2 AnchorReference(const UiBox& parentRect) const;
    void ApplyLayoutBelow(); // this element and every element under it

    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0};
    glm::vec2 size{100, 100};
};

// The rectangle a node offers to elements placed under it, in its own space: its UiRect's,
// else its Canvas's, else an empty rectangle at its origin.
UiBox ChildRectOf(const Node& node);

} // namespace mq
