#pragma once
#include <glm/glm.hpp>

#include "engine/library/ref_codec.h"
#include "engine/scene/component.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "game/presentation/indicators/screen_followers.h"
#include "game/presentation/indicators/target_pointer.h"

namespace mq {

class CameraManager;

// Which of the interface's shared pointers one is.
enum class PointerSlot : uint8_t {
    None,
    Tutorial,    // UIManager.TutorialPointer: the tutorial's current goal
    NoMoreDisks, // UIManager.noMoreDiskPointer: the projector out of discs
};

template <>
struct EnumNames<PointerSlot> {
    static constexpr std::string_view NAMES[] = {"None", "Tutorial", "NoMoreDisks"};
};

// A screen arrow that leads to an object of the level. While the object is off the screen the
// arrow sits towards the screen edge on its side and turns to it; while the object is on the
// screen the arrow graphic is hidden and the pointer rests over the object. Without a target
// the pointer switches itself off; SetTarget switches it on again.
//
// The screen is the canvas's safe area, so the arrow stays clear of notches and corners at
// every window size. `edgeMargin` keeps it off the edges: in canvas units for a screen of the
// canvas's reference resolution, and the same share of the safe area on any other screen. An
// object behind the camera counts as off the screen, on the side it lies.
//
// A pointer with a slot takes its place in the interface on creation, where the tutorial and
// the projector find it.
//
// It turns as seen from above: its up side points from the camera rig's anchor towards the
// object, turned by the rig's yaw, so that it matches the screen.
class TransformPointer : public Component, public ScreenFollower, public TargetPointer {
    MQ_COMPONENT(TransformPointer)
public:
    Ref<Node> visual; // the arrow graphic
    Ref<Node> Target;
    Ref<Canvas> m_Canvas; // null: the canvas above the pointer
    glm::vec2 edgeMargin{200, 600};
    PointerSlot slot = PointerSlot::None;
    static void Describe(Fields<TransformPointer>& f) {
        f.Add("visual", &TransformPointer::visual)
            .Add("slot", &TransformPointer::slot)
            .Add("Target", &TransformPointer::Target)
            .Add("m_Canvas", &TransformPointer::m_Canvas)
            .Add("edgeMargin", &TransformPointer::edgeMargin);
    }

    void SetTarget(Node* target) override;
    // The target is on the screen, so the arrow graphic is hidden.
    bool IsTargetOnScreen() const { return m_OnScreen; }

    void Follow(const CameraView& view) override;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // The part of the canvas the arrow keeps to: the safe area less the margins, in canvas units.
    UiBox PointerArea(const Canvas& canvas, const UiBox& safe) const;
    void Turn(glm::vec3 target);

    Ref<UiRect> m_Rect;
    Ref<CameraManager> m_Rig; // looked up as it is switched on
    bool m_OnScreen = false;
    ScreenFollowers* m_Followers = nullptr;
};

} // namespace mq
