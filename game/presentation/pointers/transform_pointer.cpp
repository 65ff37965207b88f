/*
 * Keeps a canvas arrow aimed at a node of the level. Enabling joins the scene's ScreenFollowers,
 * and each Follow call projects the target onto the canvas, decides whether it is on the screen,
 * places the rect over it or at the edge, and then turns it. SetTarget makes the node active, and
 * Follow makes it inactive once the target is gone.
 */
#include "game/presentation/pointers/transform_pointer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "game/presentation/camera/camera_manager.h"
#include "game/presentation/indicators/canvas_point.h"
#include "game/presentation/ui/ui_manager.h"

namespace mq {

MQ_REGISTER_COMPONENT(TransformPointer);

namespace {
// The safe area (screen pixels) in canvas units.
UiBox SafeAreaOnCanvas(const Canvas& canvas) {
    // Both corners are converted and the size is their difference, so the canvas's scale and
    // offset are accounted for.
    const UiBox pixels = canvas.SafeArea();
    const glm::vec2 lo(canvas.ScreenToCanvasPoint(glm::vec3(pixels.min, 0)));
    const glm::vec2 hi(canvas.ScreenToCanvasPoint(glm::vec3(pixels.Max(), 0)));
    return {lo, hi - lo};
}

// A point exactly on the border counts as outside, so the arrow shows there.
bool StrictlyInside(const UiBox& box, glm::vec2 p) {
    return p.x > box.min.x && p.x < box.Max().x && p.y > box.min.y && p.y < box.Max().y;
}
} // namespace

void TransformPointer::OnCreate() {
    m_Rect = GetComponent<UiRect>();
    if (!m_Rect) m_Rect = GetNode().AddComponent<UiRect>();
    if (!m_Canvas) {
        const Node* parent = GetNode().Parent();
        m_Canvas = parent ? parent->GetComponentInParent<Canvas>() : nullptr;
    }
    // A missing canvas is only logged: the pointer still takes its slot, and Follow returns before
    // it places anything.
    if (!m_Canvas) Log::Error("TransformPointer {}: there is no canvas to point on", GetNode().Name());
    if (slot == PointerSlot::None) return;
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    (slot == PointerSlot::Tutorial ? ui->TutorialPointer : ui->noMoreDiskPointer) = this;
}

void TransformPointer::OnEnable() {
    if (!m_Rig) m_Rig = CameraManager::Instance();
    m_Followers = &GetScene()->Service<ScreenFollowers>();
    m_Followers->Add(*this);
}

void TransformPointer::OnDisable() {
    if (m_Followers) m_Followers->Remove(*this);
}

void TransformPointer::SetTarget(Node* target) {
    // Set before the node becomes active, because a Follow that finds no target switches the node
    // off again.
    Target = target;
    GetNode().SetActive(true);
}

// For a 1080 x 1920 reference, margins of 200 and 600 are shares of 0.37 and 0.625 of its half
// size. On a safe area 1600 high the vertical margin is then 0.625 * 800 = 500, which leaves 600.
// Clamping the share to 1 lets the area shrink to the centre but never turn inside out.
UiBox TransformPointer::PointerArea(const Canvas& canvas, const UiBox& safe) const {
    const glm::vec2 referenceHalf = glm::max(canvas.referenceResolution * 0.5f, glm::vec2(1));
    const glm::vec2 share = glm::clamp(edgeMargin / referenceHalf, glm::vec2(0), glm::vec2(1));
    const glm::vec2 margin = share * safe.size * 0.5f;
    return {safe.min + margin, safe.size - margin * 2.0f};
}

void TransformPointer::Follow(const CameraView& view) {
    const Node* target = Target.Get();
    if (!target) {
        GetNode().SetActive(false);
        return;
    }
    const Canvas* canvas = m_Canvas.Get();
    UiRect* rect = m_Rect.Get();
    if (!canvas || !rect) return;
    const glm::vec3 world = target->GetTransform().Position();
    const CanvasView shown = ViewOnCanvas(*canvas, view, world);
    const UiBox safe = SafeAreaOnCanvas(*canvas);
    m_OnScreen = !shown.behind && StrictlyInside(safe, shown.position);
    // Only the graphic is hidden. The pointer's own node stays active and is still placed and
    // turned, so the arrow is right when it shows again.
    if (Node* arrow = visual.Get()) arrow->SetActive(!m_OnScreen);
    if (m_OnScreen) {
        PlaceOnCanvas(*rect, *canvas, shown.position);
    } else {
        glm::vec2 p = shown.position;
        if (shown.behind) {
            // Mirrored back to the side it lies on, and out to the edge of the screen.
            p = -p;
            // Dividing by the larger share of the half size puts the point on the border. With
            // half sizes 540 and 960 about a centre of 0, (270, 96) has a reach of 0.5 and moves
            // to (540, 192). A point at the centre has no direction and goes to the bottom edge.
            const glm::vec2 half = glm::max(safe.size * 0.5f, glm::vec2(1));
            const glm::vec2 fromCentre = p - safe.Centre();
            const float reach = std::max(std::abs(fromCentre.x) / half.x, std::abs(fromCentre.y) / half.y);
            p = reach > 1e-5f ? safe.Centre() + fromCentre / reach : glm::vec2(safe.Centre().x, safe.min.y);
        }
        const UiBox area = PointerArea(*canvas, safe);
        PlaceOnCanvas(*rect, *canvas, glm::clamp(p, area.min, area.Max()));
    }
    Turn(world);
}

void TransformPointer::Turn(glm::vec3 target) {
    const CameraManager* rig = m_Rig.Get();
    const Node* anchor = rig ? rig->Target() : nullptr;
    if (!anchor) return;
    const glm::vec3 from = anchor->GetTransform().Position();
    // World x and z become the arrow's x and y, so height plays no part. At a yaw of 90 a target
    // along +x gives (1, 0), which turns to (0, 1): straight up.
    glm::vec3 d(target.x - from.x, target.z - from.z, 0);
    const float length = glm::length(d);
    if (length <= 1e-5f) return; // right over the anchor: no way to point
    d /= length;
    const glm::vec3 up = glm::angleAxis(glm::radians(rig->Yaw()), glm::vec3(0, 0, 1)) * d;
    GetTransform().SetLocalRotation(LookRotation({0, 0, 1}, up));
}

} // namespace mq
