#pragma once
#include "engine/input/input_state.h"
#include "engine/scene/component.h"
#include "engine/scene/event.h"

namespace mq {

// Takes raw pointer presses, drags and releases, with the pointer's identifier (-1 the mouse,
// 0, 1, ... fingers), its screen position and its movement. A full-screen receiver (the joystick area) gets
// every press that no element took, wherever it lands; otherwise the receiver takes presses inside its node's
// UiRect like a button. Drags and the release go to the receiver that took the press.
class UiPointerReceiver : public Component {
    MQ_COMPONENT(UiPointerReceiver)
public:
    bool fullScreen = false;
    static void Describe(Fields<UiPointerReceiver>& f) {
        f.Add("fullScreen", &UiPointerReceiver::fullScreen);
    }

    Event<const PointerEvent&> onPointerDown;
    Event<const PointerEvent&> onDrag;
    Event<const PointerEvent&> onPointerUp;

    // Enabled, active, and no group above it switched off.
    bool TakesPointer() const;
};

} // namespace mq
