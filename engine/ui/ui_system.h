#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/scene.h"
#include "engine/ui/ui_box.h"
#include "engine/ui/ui_pointer.h"

namespace mq {

class Canvas;

// The scene's interface: the screen it is shown on, its canvases, and the routing of pointers
// (scene.Service<UiSystem>()).
//
// Devices (the window, the autoplay bot, tests) report pointer events at any time; the next
// frame's input step routes them in the order they came. A press goes to the topmost element
// under the pointer that takes pointers - a button, a receiver, or an image that catches
// pointers - searching canvases from the highest sort order down and, within a canvas, from
// the last drawn element back. A press that no element takes goes to the topmost full-screen
// receiver. Whatever took a press keeps that pointer: its drags and its release go there too,
// as long as the target is still active.
class UiSystem : public SceneService {
public:
    static constexpr float DEFAULT_SCREEN_WIDTH = 1280;
    static constexpr float DEFAULT_SCREEN_HEIGHT = 720;

    explicit UiSystem(Scene& scene);
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // --- The screen, in pixels (origin at the bottom left, y up).
    // The safe area becomes the whole screen; sizes below one pixel count as one.
    void SetScreenSize(glm::vec2 pixels);
    // The part of the screen clear of notches and rounded corners, clamped to the screen.
    void SetSafeArea(UiBox pixels);
    glm::vec2 ScreenSize() const { return m_ScreenSize; }
    UiBox SafeArea() const { return m_SafeArea; }

    // --- Pointer events for the next input step.
    void PointerDown(int id, glm::vec2 position) {
        m_Reported.push_back({UiPointerPhase::Down, id, position});
    }
    void PointerDrag(int id, glm::vec2 position) {
        m_Reported.push_back({UiPointerPhase::Drag, id, position});
    }
    void PointerUp(int id, glm::vec2 position) { m_Reported.push_back({UiPointerPhase::Up, id, position}); }

    // What a press at this screen point would go to now (a UiButton, UiPointerReceiver or
    // UiImage), or null when nothing would take it.
    Component* FindPressTarget(glm::vec2 screen) const;
    // Whether a pointer is held by some target.
    bool IsHeld(int id) const;

    // --- Canvases, in drawing order (ascending sort order, then the order they were enabled).
    const std::vector<Canvas*>& Canvases() const;
    // Brings every element's node position up to date with its layout.
    void Layout();

    // The frame's input step: layout, then routing of what was reported before it began.
    void RunInput();

    // Called by canvases as they are enabled and disabled.
    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);

private:
    struct Hold {
        int id;
        Ref<Component> target;
        glm::vec2 position;
        bool over; // a held button: the pointer is still over it
    };

    void Route(const UiPointerInput& input);
    Component* FindElement(glm::vec2 screen) const;
    Component* FindFullScreenReceiver() const;
    Hold* FindHold(int id);

    glm::vec2 m_ScreenSize{DEFAULT_SCREEN_WIDTH, DEFAULT_SCREEN_HEIGHT};
    UiBox m_SafeArea{{0, 0}, {DEFAULT_SCREEN_WIDTH, DEFAULT_SCREEN_HEIGHT}};
    mutable std::vector<Canvas*> m_Canvases; // sorted when read
    std::vector<UiPointerInput> m_Reported, m_Routing;
    std::vector<Hold> m_Holds;
};

} // namespace mq
