/*
 * Merges pointer, keyboard and gamepad into one deflection, m_Vector in canvas units, which OnTick
 * turns into events. The pointer handlers, subscribed while the component is enabled, write it
 * during a drag; OnTick lets the devices write it only when no pointer has the stick.
 * m_PointerHeld follows the physical press, while m_IsDown says that the stick has taken it, and
 * keeping them apart lets SetActive pick up a press made while the stick was off.
 */
#include "game/characters/movement/joystick.h"

#include <cmath>

#include "engine/input/input_state.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_receiver.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/presentation/camera/camera_manager.h"

namespace mq {

MQ_REGISTER_COMPONENT(Joystick);

namespace {
constexpr float ZERO_VECTOR = 1e-10f; // squared length below which the stick is centred
// The square root of ZERO_VECTOR, so both tests draw the line at the same length.
constexpr float ZERO_LENGTH = 1e-5f;

glm::vec3 NormalizedOrZero(glm::vec3 v) {
    float length = glm::length(v);
    return length > ZERO_LENGTH ? v / length : glm::vec3(0);
}
} // namespace

void Joystick::OnCreate() {
    if (!m_Canvas) m_Canvas = GetNode().GetComponentInParent<Canvas>();
}

void Joystick::OnEnable() {
    UiPointerReceiver* receiver = area ? area.Get() : GetComponent<UiPointerReceiver>();
    if (!receiver) {
        Log::Error("Joystick {} has no pointer area; only the keyboard and gamepad steer", GetNode().Name());
        return;
    }
    // The handlers take any pointer record that names its pointer and screen position.
    m_PointerDown =
        receiver->onPointerDown.Subscribe([this](const auto& p) { OnPointerDown(p.id, p.position); });
    m_PointerDrag = receiver->onDrag.Subscribe([this](const auto& p) { OnDrag(p.id, p.position); });
    m_PointerUp = receiver->onPointerUp.Subscribe([this](const auto& p) { OnPointerUp(p.id, p.position); });
}

void Joystick::OnDisable() {
    // Its release would not be heard.
    m_PointerHeld = false;
    m_PointerDown.Reset();
    m_PointerDrag.Reset();
    m_PointerUp.Reset();
}

void Joystick::OnStart() {
    // Written as a negation so that NaN is caught too; OnTick divides by maxSize.
    if (!(maxSize > 0)) {
        Log::Error("Joystick {} has maxSize {}; using 110", GetNode().Name(), maxSize);
        maxSize = 110;
    }
    ShowBase(false);
    m_Camera = CameraManager::Instance();
}

void Joystick::ShowBase(bool shown) {
    if (basePoint) basePoint->GetNode().SetActive(shown);
}

void Joystick::SetActive(bool active) {
    m_IsActive = active;
    m_IsDown = false;
    m_DeviceHeld = false;
    ShowBase(false);
    // Must come after the resets above, since TakePress sets m_IsDown and shows the base again.
    if (active && m_PointerHeld) TakePress(m_HeldAt);
}

glm::vec2 Joystick::CanvasPosition(glm::vec2 screen) const {
    if (const Canvas* canvas = m_Canvas.Get())
        return glm::vec2(canvas->ScreenToCanvasPoint(glm::vec3(screen, 0)));
    // Without a canvas, canvas units are screen pixels.
    glm::vec2 size = GetScene() ? GetScene()->Service<UiSystem>().ScreenSize() : glm::vec2(0);
    return screen - size * 0.5f;
}

void Joystick::OnPointerDown(int id, glm::vec2 screen) {
    if (!Accepts(id)) return;
    // The first accepted pointer stays the followed one until it is lifted; a second press does
    // not replace it.
    if (!m_PointerHeld) {
        m_PointerHeld = true;
        m_HeldId = id;
        m_HeldAt = screen;
    }
    if (!m_IsActive || m_IsDown) return;
    TakePress(screen);
}

void Joystick::TakePress(glm::vec2 screen) {
    m_IsDown = true;
    m_DeviceHeld = false;
    m_BasePoint = CanvasPosition(screen);
    if (basePoint) basePoint->SetLocalPosition(glm::vec3(m_BasePoint, 0));
    if (pointer) pointer->SetAnchoredPosition(glm::vec2(0));
    ShowBase(true);
    // With no deflection OnTick raises nothing, which also ends the release events of the previous
    // press.
    m_Vector = glm::vec2(0);
}

void Joystick::OnDrag(int id, glm::vec2 screen) {
    if (!Accepts(id)) return;
    if (m_PointerHeld && id == m_HeldId) m_HeldAt = screen;
    if (!m_IsActive || !m_IsDown) return;
    glm::vec2 d = CanvasPosition(screen) - m_BasePoint;
    float length = glm::length(d);
    // Shortens the drag but keeps its direction: (220, 0) with maxSize 110 is scaled by 0.5 to
    // (110, 0).
    if (length > maxSize) d *= maxSize / length;
    m_Vector = d;
    if (pointer) pointer->SetAnchoredPosition(d);
}

void Joystick::OnPointerUp(int id, glm::vec2) {
    if (!Accepts(id)) return;
    if (id == m_HeldId) m_PointerHeld = false;
    if (!m_IsActive || !m_IsDown) return;
    // m_Vector is left alone, because OnTick takes the release direction from it.
    m_IsDown = false;
    ShowBase(false);
}

bool Joystick::ReadDevices(glm::vec2& deflection) const {
    Scene* scene = GetScene();
    if (!scene) return false;
    const InputState& input = scene->Service<InputState>();
    if (useKeyboard) {
        glm::vec2 keys(0);
        bool held = false;
        auto key = [&](Key a, Key b, glm::vec2 way) {
            if (input.IsKeyHeld(a) || input.IsKeyHeld(b)) {
                keys += way;
                held = true;
            }
        };
        key(Key::W, Key::Up, {0, 1});
        key(Key::S, Key::Down, {0, -1});
        key(Key::A, Key::Left, {-1, 0});
        key(Key::D, Key::Right, {1, 0});
        // Tested apart from the sum: W and S together add up to zero but still count as held, so
        // the gamepad is not consulted.
        if (held) {
            // A key pushes the stick all the way, diagonals included; opposite keys cancel out.
            float length = glm::length(keys);
            deflection = length > ZERO_LENGTH ? keys / length : glm::vec2(0);
            return true;
        }
    }
    if (useGamepad && input.IsPadConnected()) {
        glm::vec2 stick = input.LeftStick();
        float length = glm::length(stick);
        // With the defaults, a stick at 0.2 counts as held yet lies below minEventSize, so it is
        // raised with size 0.
        if (length >= stickRest) {
            deflection = length > 1 ? stick / length : stick;
            return true;
        }
    }
    return false;
}

glm::vec3 Joystick::ToWorld(glm::vec2 unit) const {
    glm::vec3 local(unit.x, 0, unit.y);
    glm::vec3 w = m_Camera ? m_Camera->RotateDirection(local) : local;
    // Dropping the height keeps the direction on the ground but can shorten it, so OnTick
    // normalises it again.
    return {w.x, 0, w.z};
}

void Joystick::OnTick(float) {
    if (m_IsActive && !m_IsDown) {
        glm::vec2 deflection;
        if (ReadDevices(deflection)) {
            m_DeviceHeld = true;
            m_Vector = deflection * maxSize;
        } else {
            m_DeviceHeld = false; // a release: the last deflection stays, as a finger's does
        }
    }

    // A centred stick raises neither event, held or not.
    if (glm::dot(m_Vector, m_Vector) < ZERO_VECTOR) return;
    if (IsDown()) {
        float length = glm::length(m_Vector);
        glm::vec3 f = ToWorld(m_Vector / length);
        // Between 0 and 1, as m_Vector is never longer than maxSize here: a 55 unit drag out of
        // 110 gives 0.5.
        float size = length / maxSize;
        if (size < minEventSize)
            onJoystick.Raise(f, 0.0f);
        else
            onJoystick.Raise(NormalizedOrZero(f), size);
    } else {
        float length = glm::length(m_Vector);
        glm::vec2 u = length > ZERO_LENGTH ? m_Vector / length : glm::vec2(0);
        onJoystickUp.Raise(NormalizedOrZero(ToWorld(u)));
    }
}

} // namespace mq
