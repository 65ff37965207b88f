/*
 * Works out an element's rectangle from its parent's and writes the resulting position into the
 * node's local x and y. PlaceIn holds the arithmetic; the getters run it afresh against the
 * current parent, so they do not wait for a layout pass. Setters that can change the rectangle
 * offered to children also lay out the elements below, while those that just move the element do
 * not. The screen queries join the matrices up to the nearest canvas with that canvas's own map to
 * the screen.
 */
#include "engine/ui/ui_rect.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/ui/canvas.h"

namespace mq {

MQ_REGISTER_COMPONENT(UiRect);

namespace {
// A node's own placement in its parent's space, with an element's position taken from its
// layout rather than from whatever the node's transform last held.
glm::mat4 LocalMatrixOf(const Node& node) {
    const Transform& t = node.GetTransform();
    glm::vec3 position = t.LocalPosition();
    // A node that also carries a Canvas keeps its transform's position, matching ApplyLayout,
    // which leaves such nodes alone.
    if (const UiRect* rect = node.GetComponent<UiRect>(); rect && !node.GetComponent<Canvas>())
        position = rect->LocalPosition();
    glm::mat4 m = glm::translate(glm::mat4(1), position) * glm::mat4_cast(t.LocalRotation());
    return glm::scale(m, t.LocalScale());
}
} // namespace

UiBox ChildRectOf(const Node& node) {
    // The Canvas wins when a node has both components.
    if (const Canvas* canvas = node.GetComponent<Canvas>()) return canvas->LocalRect();
    if (const UiRect* rect = node.GetComponent<UiRect>()) return rect->LocalRect();
    return {};
}

glm::vec2 UiRect::AnchorReference(const UiBox& parent) const {
    glm::vec2 lo = parent.min + anchorMin * parent.size;
    glm::vec2 hi = parent.min + anchorMax * parent.size;
    return lo + (hi - lo) * pivot;
}

UiRect::Placement UiRect::PlaceIn(const UiBox& parent) const {
    // In a parent 200 by 100, anchors (0,0) and (1,1) with size (-20,-20) give 180 by 80. A size
    // more negative than the span ends at zero instead of turning the rectangle inside out.
    glm::vec2 span = (anchorMax - anchorMin) * parent.size;
    return {AnchorReference(parent) + anchoredPosition, glm::max(span + size, glm::vec2(0))};
}

UiBox UiRect::ParentRect() const {
    // Climbs recursively, since the parent's rectangle may depend on its own parent, until a
    // canvas, a plain node or the root ends the chain.
    const Node* parent = GetNode().Parent();
    return parent ? ChildRectOf(*parent) : UiBox{};
}

glm::vec2 UiRect::RectSize() const {
    return PlaceIn(ParentRect()).rectSize;
}

void UiRect::SetRectSize(glm::vec2 s) {
    // Solves PlaceIn for `size`: a width of 150 between anchors spanning 200 stores -50.
    SetSize(s - (anchorMax - anchorMin) * ParentRect().size);
}

UiBox UiRect::LocalRect() const {
    glm::vec2 rectSize = RectSize();
    return {-pivot * rectSize, rectSize};
}

glm::vec3 UiRect::LocalPosition() const {
    return {PlaceIn(ParentRect()).pivotPosition, GetTransform().LocalPosition().z};
}

void UiRect::SetLocalPosition(glm::vec3 p) {
    anchoredPosition = glm::vec2(p) - AnchorReference(ParentRect());
    glm::vec3 local = GetTransform().LocalPosition();
    // Sets z first because ApplyLayout keeps the z it finds; x and y are then written from the new
    // anchored position.
    GetTransform().SetLocalPosition({local.x, local.y, p.z});
    ApplyLayout();
}

void UiRect::SetAnchorMin(glm::vec2 a) {
    anchorMin = a;
    ApplyLayoutBelow();
}
void UiRect::SetAnchorMax(glm::vec2 a) {
    anchorMax = a;
    ApplyLayoutBelow();
}
void UiRect::SetAnchors(glm::vec2 min, glm::vec2 max) {
    anchorMin = min;
    anchorMax = max;
    ApplyLayoutBelow();
}
void UiRect::SetPivot(glm::vec2 p) {
    pivot = p;
    ApplyLayoutBelow();
}
void UiRect::SetAnchoredPosition(glm::vec2 p) {
    anchoredPosition = p;
    // Moving the element leaves its rectangle unchanged in its own space, so the children need no
    // new layout.
    ApplyLayout();
}
void UiRect::SetSize(glm::vec2 s) {
    size = s;
    ApplyLayoutBelow();
}

Canvas* UiRect::GetCanvas() const {
    return GetNode().GetComponentInParent<Canvas>();
}

glm::mat4 UiRect::ToCanvas() const {
    glm::mat4 m(1);
    // Parents multiply from the left, so a point passes through the innermost node first. The
    // canvas node's own matrix is not included.
    for (const Node* n = &GetNode(); n && !n->GetComponent<Canvas>(); n = n->Parent())
        m = LocalMatrixOf(*n) * m;
    return m;
}

std::optional<UiBox> UiRect::ScreenRect() const {
    const Canvas* canvas = GetCanvas();
    if (!canvas || !canvas->IsScreenSpace()) return std::nullopt;
    glm::mat4 m = canvas->CanvasToScreen() * ToCanvas();
    UiBox local = LocalRect();
    glm::vec2 corners[4] = {
        local.min, {local.Max().x, local.min.y}, local.Max(), {local.min.x, local.Max().y}};
    glm::vec2 lo(0), hi(0);
    for (int i = 0; i < 4; ++i) {
        glm::vec2 p(m * glm::vec4(corners[i], 0, 1));
        lo = i ? glm::min(lo, p) : p;
        hi = i ? glm::max(hi, p) : p;
    }
    return UiBox{lo, hi - lo};
}

bool UiRect::ContainsScreenPoint(glm::vec2 screen) const {
    const Canvas* canvas = GetCanvas();
    if (!canvas || !canvas->IsScreenSpace()) return false;
    glm::mat4 m = canvas->CanvasToScreen() * ToCanvas();
    // The element lies in its own z = 0 plane; undo the plane's 2-D mapping.
    float det = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    // A scale of zero on one axis flattens the element to a line, which no point can hit and which
    // has no inverse.
    if (std::abs(det) < 1e-12f) return false;
    glm::vec2 d = screen - glm::vec2(m[3]);
    glm::vec2 local{(d.x * m[1][1] - d.y * m[1][0]) / det, (d.y * m[0][0] - d.x * m[0][1]) / det};
    return LocalRect().Contains(local);
}

void UiRect::ApplyLayout() {
    if (GetNode().GetComponent<Canvas>()) return; // a canvas places itself
    ApplyLayoutIn(ParentRect());
}

UiBox UiRect::ApplyLayoutIn(const UiBox& parentRect) {
    Placement place = PlaceIn(parentRect);
    Transform& t = GetTransform();
    glm::vec3 local = t.LocalPosition();
    // Writes only on a difference, so the layout pass of every frame leaves unmoved transforms
    // untouched.
    if (place.pivotPosition.x != local.x || place.pivotPosition.y != local.y)
        t.SetLocalPosition({place.pivotPosition, local.z});
    return {-pivot * place.rectSize, place.rectSize};
}

void UiRect::ApplyLayoutBelow() {
    ApplyLayout();
    const Node& node = GetNode();
    // A plain child ends the descent: it offers an empty rectangle, so what lies under it does not
    // depend on this element.
    for (size_t i = 0; i < node.ChildCount(); ++i)
        if (UiRect* child = node.Child(i)->GetComponent<UiRect>()) child->ApplyLayoutBelow();
}

} // namespace mq
