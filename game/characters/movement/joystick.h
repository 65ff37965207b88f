#pragma once
#include <glm/glm.hpp>

#include "engine/library/ref_codec.h"
#include "engine/scene/event.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_receiver.h"
#include "engine/ui/ui_rect.h"
#include "game/core/singleton.h"

namespace mq {

class CameraManager;

// The player's stick. A finger (or the mouse) pressed anywhere on the joystick area shows the
// stick's base there; dragging moves the knob, and the deflection, turned by the camera rig's
// view, becomes a direction on the ground and a strength. Only the mouse's main button (-1)
// and the first finger (0) steer; other pointers are ignored.
//
// The keyboard (WASD or the arrow keys) and a gamepad's left stick steer through the same
// stick: while one is held it deflects the knob as a drag of the same direction and relative
// length would (a key is a full deflection), and letting go of it is a release. A finger on
// the stick takes precedence over both.
//
// While the stick is switched off (the camera showing something) a press is not taken, but it
// is followed: if it is still held when the stick is switched on again, the stick takes it
// where the pointer is then, so the player need not lift the finger and press again.
//
// Every frame while the stick is held and deflected it raises onJoystick(direction, size);
// inside the dead zone (below minEventSize) the size is 0 and the direction is left
// unnormalised. After a release it raises onJoystickUp(direction) with the last direction
// every frame, until the next press.
class Joystick : public Singleton<Joystick> {
    MQ_COMPONENT(Joystick)
public:
    float maxSize = 110;        // canvas units of full deflection
    float minEventSize = 0.35f; // dead zone, a fraction of maxSize
    Ref<UiRect> basePoint;      // the stick's base
    Ref<UiRect> pointer;        // the knob, a child of the base
    // "canvas": the canvas whose scale turns screen pixels into canvas units; the nearest above
    // the joystick when not set.
    Ref<UiPointerReceiver> area; // the full-screen receiver that reports the pointer; this node's if null
    bool useKeyboard = true;
    bool useGamepad = true;
    float stickRest = 0.15f; // a gamepad stick nearer its centre than this is let go
    static void Describe(Fields<Joystick>& f) {
        f.Add("maxSize", &Joystick::maxSize)
            .Add("minEventSize", &Joystick::minEventSize)
            .Add("basePoint", &Joystick::basePoint)
            .Add("pointer", &Joystick::pointer)
            .Add("canvas", &Joystick::m_Canvas)
            .Add("area", &Joystick::area)
            .Add("useKeyboard", &Joystick::useKeyboard)
            .Add("useGamepad", &Joystick::useGamepad)
            .Add("stickRest", &Joystick::stickRest);
    }

    static constexpr int MOUSE_ID = -1;
    static constexpr int FIRST_TOUCH_ID = 0;

    Event<glm::vec3, float> onJoystick;
    Event<glm::vec3> onJoystickUp;

    bool IsActive() const { return m_IsActive; }
    // Switches input on or off; either way the stick is let go and its base hidden. Switched on,
    // it takes at once a press that is still held.
    void SetActive(bool active);
    bool IsDown() const { return m_IsDown || m_DeviceHeld; }
    glm::vec2 Vector() const { return m_Vector; }
    glm::vec2 BasePoint() const { return m_BasePoint; }

    // Pointer handlers; positions in screen pixels from the bottom left.
    void OnPointerDown(int id, glm::vec2 screen);
    void OnDrag(int id, glm::vec2 screen);
    void OnPointerUp(int id, glm::vec2 screen);

    // A screen point in canvas units, measured from the screen's centre.
    glm::vec2 CanvasPosition(glm::vec2 screen) const;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnTick(float dt) override;

private:
    static bool Accepts(int id) { return id == MOUSE_ID || id == FIRST_TOUCH_ID; }
    void ShowBase(bool shown);
    // The stick held from `screen`: base shown there, knob centred, no deflection.
    void TakePress(glm::vec2 screen);
    // The keyboard's or gamepad's deflection as a fraction of a full one; false when neither is held.
    bool ReadDevices(glm::vec2& deflection) const;
    glm::vec3 ToWorld(glm::vec2 unit) const;

    Ref<Canvas> m_Canvas;
    Ref<CameraManager> m_Camera;
    glm::vec2 m_BasePoint{0};
    glm::vec2 m_Vector{0};
    bool m_IsDown = false;
    bool m_DeviceHeld = false;
    bool m_IsActive = true;
    // The accepted pointer pressed now, taken by the stick or not, and where it is.
    bool m_PointerHeld = false;
    int m_HeldId = MOUSE_ID;
    glm::vec2 m_HeldAt{0};
    Subscription m_PointerDown, m_PointerDrag, m_PointerUp;
};

} // namespace mq
