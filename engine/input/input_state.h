#pragma once
#include <array>
#include <bitset>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/keys.h"
#include "engine/scene/scene.h"

namespace mq {

// Pointer identifiers: the mouse is -1, touch fingers are numbered 0, 1, ... in the order
// they came down, reusing the lowest free number.
constexpr int MOUSE_POINTER = -1;

enum class PointerPhase : uint8_t { Down, Drag, Up };

// Something a pointer did. Positions are in screen pixels, origin at the bottom left, y up.
struct PointerEvent {
    int id = MOUSE_POINTER;
    PointerPhase phase = PointerPhase::Down;
    glm::vec2 position{0};
    glm::vec2 delta{0}; // movement since the previous event of this pointer (zero on Down)
};

// A pointer that is pressed.
struct Pointer {
    int id = MOUSE_POINTER;
    glm::vec2 position{0};
    glm::vec2 pressPosition{0};
};

// Pointers, keys and one gamepad, as the game sees them during a frame.
//
// Devices (the window, the autoplay bot, tests) report into the next frame at any time;
// BeginFrame makes what they reported the current frame's input. In a scene this is the
// scene's input service (scene.Service<InputState>()), and BeginFrame runs in the frame's
// input phase, so whatever was reported between two frames is seen by exactly one frame.
class InputState : public SceneService {
public:
    InputState() = default;
    explicit InputState(Scene& scene);

    // Publishes what devices reported since the last call and clears the reported events
    // and press/release edges; held state carries over.
    void BeginFrame();

    // ---- Device side: reports for the next frame.
    // A Down for a pointer already down, and a Move or Up for one that is not, are ignored,
    // so a device that repeats or drops events cannot leave a pointer stuck.
    void PointerDown(int id, glm::vec2 position);
    void PointerMove(int id, glm::vec2 position); // a Drag event when pressed and moved
    void PointerUp(int id, glm::vec2 position);
    void MouseMoved(glm::vec2 position) { m_Next.mouse = position; } // pressed or not
    void SetKey(Key key, bool down);
    void SetPadConnected(bool connected);
    void SetPadAxis(PadAxis axis, float value); // clamped to the axis' range
    void SetPadButton(PadButton button, bool down);
    // Lets go of every pointer, key and button, with the usual Up events and release edges.
    // Used when the window loses focus, so nothing stays held while the player is away.
    void ReleaseAll();

    // ---- Game side: the current frame.
    const std::vector<PointerEvent>& PointerEvents() const { return m_Frame.events; }
    const std::vector<Pointer>& Pointers() const { return m_Frame.pointers; }
    const Pointer* FindPointer(int id) const;
    glm::vec2 MousePosition() const { return m_Frame.mouse; }

    // Pressed and released can both be true when a key went down and up between two frames.
    bool IsKeyHeld(Key key) const { return m_Frame.keysHeld[KeyIndex(key)]; }
    bool WasKeyPressed(Key key) const { return m_Frame.keysPressed[KeyIndex(key)]; }
    bool WasKeyReleased(Key key) const { return m_Frame.keysReleased[KeyIndex(key)]; }

    bool IsPadConnected() const { return m_Frame.padConnected; }
    float PadAxisValue(PadAxis axis) const { return m_Frame.axes[static_cast<size_t>(axis)]; }
    glm::vec2 LeftStick() const { return {PadAxisValue(PadAxis::LeftX), PadAxisValue(PadAxis::LeftY)}; }
    glm::vec2 RightStick() const { return {PadAxisValue(PadAxis::RightX), PadAxisValue(PadAxis::RightY)}; }
    bool IsPadButtonHeld(PadButton b) const { return m_Frame.buttonsHeld[static_cast<size_t>(b)]; }
    bool WasPadButtonPressed(PadButton b) const { return m_Frame.buttonsPressed[static_cast<size_t>(b)]; }
    bool WasPadButtonReleased(PadButton b) const { return m_Frame.buttonsReleased[static_cast<size_t>(b)]; }

private:
    static constexpr size_t KEY_COUNT = static_cast<size_t>(Key::COUNT);
    static constexpr size_t BUTTON_COUNT = static_cast<size_t>(PadButton::COUNT);
    static constexpr size_t AXIS_COUNT = static_cast<size_t>(PadAxis::COUNT);
    static size_t KeyIndex(Key key) { return static_cast<size_t>(key); }

    struct Snapshot {
        std::vector<PointerEvent> events;
        std::vector<Pointer> pointers;
        glm::vec2 mouse{0};
        std::bitset<KEY_COUNT> keysHeld, keysPressed, keysReleased;
        bool padConnected = false;
        std::array<float, AXIS_COUNT> axes{};
        std::bitset<BUTTON_COUNT> buttonsHeld, buttonsPressed, buttonsReleased;
    };

    Pointer* FindNext(int id);

    Snapshot m_Next;  // what devices have reported
    Snapshot m_Frame; // what the game reads
};

} // namespace mq
