/*
 * Gathers device reports in m_Next and copies them to m_Frame once a frame, so the game reads a
 * picture that does not change under it. Each setter compares with the held state first, and
 * records an event or edge only for a real change. Held keys, pointers and axes survive the copy.
 */
#include "engine/input/input_state.h"

#include <algorithm>
#include <cmath>

namespace mq {

InputState::InputState(Scene& scene) {
    // The callback captures this, so the object must stay at its address for as long as the scene
    // can run the input phase.
    scene.AddPhaseWork(FramePhase::Input, [this] { BeginFrame(); });
}

void InputState::BeginFrame() {
    m_Frame = m_Next; // vectors keep their storage, so a steady frame does not allocate
    m_Next.events.clear();
    m_Next.keysPressed.reset();
    m_Next.keysReleased.reset();
    m_Next.buttonsPressed.reset();
    m_Next.buttonsReleased.reset();
}

// The result points into a vector, so adding or removing a pointer makes it invalid.
Pointer* InputState::FindNext(int id) {
    for (Pointer& p : m_Next.pointers)
        if (p.id == id) return &p;
    return nullptr;
}

const Pointer* InputState::FindPointer(int id) const {
    for (const Pointer& p : m_Frame.pointers)
        if (p.id == id) return &p;
    return nullptr;
}

void InputState::PointerDown(int id, glm::vec2 position) {
    if (id == MOUSE_POINTER) m_Next.mouse = position;
    if (FindNext(id)) return;
    m_Next.pointers.push_back({id, position, position});
    m_Next.events.push_back({id, PointerPhase::Down, position, glm::vec2(0)});
}

void InputState::PointerMove(int id, glm::vec2 position) {
    if (id == MOUSE_POINTER) m_Next.mouse = position;
    Pointer* p = FindNext(id);
    if (!p || p->position == position) return;
    glm::vec2 delta = position - p->position;
    p->position = position;
    m_Next.events.push_back({id, PointerPhase::Drag, position, delta});
}

void InputState::PointerUp(int id, glm::vec2 position) {
    if (id == MOUSE_POINTER) m_Next.mouse = position;
    Pointer* p = FindNext(id);
    if (!p) return;
    // Worked out before the erase, which invalidates p. A pointer last at (10, 10) and lifted at
    // (13, 10) reports a delta of (3, 0).
    glm::vec2 delta = position - p->position;
    m_Next.pointers.erase(m_Next.pointers.begin() + (p - m_Next.pointers.data()));
    m_Next.events.push_back({id, PointerPhase::Up, position, delta});
}

void InputState::SetKey(Key key, bool down) {
    size_t i = KeyIndex(key);
    // A repeated state adds no edge, but down and up within one frame set both edge bits and leave
    // the key not held.
    if (key == Key::Unknown || i >= KEY_COUNT || m_Next.keysHeld[i] == down) return;
    m_Next.keysHeld[i] = down;
    (down ? m_Next.keysPressed : m_Next.keysReleased)[i] = true;
}

void InputState::SetPadConnected(bool connected) {
    if (connected == m_Next.padConnected) return;
    if (!connected) {
        // A pad pulled out mid-press must not leave its buttons held or its stick pushed.
        for (size_t i = 0; i < BUTTON_COUNT; ++i)
            SetPadButton(static_cast<PadButton>(i), false);
        m_Next.axes.fill(0);
    }
    m_Next.padConnected = connected;
}

void InputState::SetPadAxis(PadAxis axis, float value) {
    size_t i = static_cast<size_t>(axis);
    if (i >= AXIS_COUNT) return;
    bool trigger = axis == PadAxis::LeftTrigger || axis == PadAxis::RightTrigger;
    if (std::isnan(value)) value = 0; // a faulty driver's reading counts as rest
    // Triggers run from 0 to 1 and sticks from -1 to 1, so -0.5 becomes 0 on a trigger.
    m_Next.axes[i] = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
}

void InputState::SetPadButton(PadButton button, bool down) {
    size_t i = static_cast<size_t>(button);
    if (i >= BUTTON_COUNT || m_Next.buttonsHeld[i] == down) return;
    m_Next.buttonsHeld[i] = down;
    (down ? m_Next.buttonsPressed : m_Next.buttonsReleased)[i] = true;
}

void InputState::ReleaseAll() {
    // PointerUp erases the front entry, so the loop ends. It takes the id and position by value,
    // so p may refer into that same vector.
    while (!m_Next.pointers.empty()) {
        const Pointer& p = m_Next.pointers.front();
        PointerUp(p.id, p.position);
    }
    for (size_t i = 0; i < KEY_COUNT; ++i)
        SetKey(static_cast<Key>(i), false);
    for (size_t i = 0; i < BUTTON_COUNT; ++i)
        SetPadButton(static_cast<PadButton>(i), false);
    // Axes have no edges to record, so they are simply set to rest.
    m_Next.axes.fill(0);
}

} // namespace mq
