#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/scene.h"
#include "engine/ui/ui_box.h"

namespace mq {

class Canvas;
class InputState;
struct PointerEvent;

// The scene's interface: the screen it is shown on, its canvases, and the routing of pointers
// (scene.Service<UiSystem>()).
//
// In the frame's input step, after the scene's InputState has taken what devices reported, the
// interface is laid out and the frame's pointer events are routed in the order they came. A
// press goes to the topmost element
// under the pointer that takes pointers - a button, a receiver, or an image that catches
// pointers - searching canvases from the highest sort order down and, within a canvas, from
// the last drawn element back. A press that no element takes goes to the topmost full-screen
// receiver. Whatever took a press keeps that pointer: its drags and its release go there too,
// as long as the target is still active.
class UiSystem : public SceneService {
public:
    explicit UiSystem(Scene& scene);
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // --- The screen, in pixels (origin at the bottom left, y up). It starts as the display's
    // (Screen) and follows the display whenever that changes (the window was resized); a size
    // set here holds until then. The safe area becomes the whole screen; sizes below one pixel
    // count as one.
    void SetScreenSize(glm::vec2 pixels);
    // The part of the screen clear of notches and rounded corners, clamped to the screen.
    void SetSafeArea(UiBox pixels);
    glm::vec2 ScreenSize() const { return m_ScreenSize; }
    UiBox SafeArea() const { return m_SafeArea; }

    // What a press at this screen point would go to now (a UiButton, UiPointerReceiver or
    // UiImage), or null when nothing would take it.
    Component* FindPressTarget(glm::vec2 screen) const;
    // Whether a pointer is held by some target.
    bool IsHeld(int id) const;

    // --- Canvases, in drawing order (ascending sort order, then the order they were enabled).
    const std::vector<Canvas*>& Canvases() const;
    // Brings every element's node position up to date with its layout.
    void Layout();

    // The frame's input step: follow the display, lay out, route the frame's pointer events.
    void RunInput();

    // Called by canvases as they are enabled and disabled.
    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);

private:
    struct Hold {
        int id;
        Ref<Component> target;
        bool over; // a held button: the pointer is still over it
    };

    void Route(const PointerEvent& event);
    Component* FindElement(glm::vec2 screen) const;
    Component* FindFullScreenReceiver() const;
    Hold* FindHold(int id);

    InputState& m_Input;
    glm::vec2 m_DisplaySize{0}; // the display's size when last looked at
    glm::vec2 m_ScreenSize{1};
    UiBox m_SafeArea;
    mutable std::vector<Canvas*> m_Canvases; // sorted when read
    std::vector<Hold> m_Holds;
};

} // namespace mq
