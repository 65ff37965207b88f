#pragma once
#include "engine/scene/component.h"
#include "engine/scene/event.h"

namespace mq {

// A push button over its node's UiRect. A press that starts on the button and is released
// over it raises onClick; a press released elsewhere does nothing. While it is not
// interactable (its own switch, a group above, or the component disabled) presses pass
// through it to whatever lies beneath.
class UiButton : public Component {
    MQ_COMPONENT(UiButton)
public:
    static void Describe(Fields<UiButton>& f) { f.Add("interactable", &UiButton::interactable); }

    Event<> onClick;

    bool IsInteractable() const { return interactable; }
    void SetInteractable(bool on) { interactable = on; }
    // The switch, the groups above and the component's own state together.
    bool TakesPointer() const;
    // Held by a pointer that is still over it (drawn pressed).
    bool IsPressed() const { return m_PressedBy > 0; }

    void OnDisable() override { m_PressedBy = 0; }

private:
    friend class UiSystem;
    bool interactable = true;
    int m_PressedBy = 0; // pointers holding it while over it
};

} // namespace mq
