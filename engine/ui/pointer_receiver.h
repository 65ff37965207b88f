#pragma once
#include "engine/scene/component.h"
#include "engine/scene/event.h"
#include "engine/ui/ui_pointer.h"

namespace mq {

// Takes raw pointer presses, drags and releases, with the pointer's identifier and screen
// position. A full-screen receiver (the joystick area) gets every press that no element took,
// wherever it lands; otherwise the receiver takes presses inside its node's UiRect like a
// button. Drags and the release go to the receiver that took the press.
class UiPointerReceiver : public Component {
    MQ_COMPONENT(UiPointerReceiver)
public:
    bool fullScreen = false;
    static void Describe(Fields<UiPointerReceiver>& f) {
        f.Add("fullScreen", &UiPointerReceiver::fullScreen);
    }

    Event<const UiPointer&> onPointerDown;
    Event<const UiPointer&> onDrag;
    Event<const UiPointer&> onPointerUp;

    // Enabled, active, and no group above it switched off.
    bool TakesPointer() const;
};

} // namespace mq
