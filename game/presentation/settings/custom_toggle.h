#pragma once
#include "engine/library/ref_codec.h"
#include "engine/scene/component.h"
#include "engine/scene/event.h"
#include "engine/ui/ui_button.h"

namespace mq {

// An on/off switch: shows `_onObj` or `_offObj` and tells its listeners each time it is set.
class CustomToggle : public Component {
    MQ_COMPONENT(CustomToggle)
public:
    Ref<Node> _onObj;
    Ref<Node> _offObj;
    Ref<UiButton> button; // a click flips it
    static void Describe(Fields<CustomToggle>& f) {
        f.Add("_onObj", &CustomToggle::_onObj)
            .Add("_offObj", &CustomToggle::_offObj)
            .Add("button", &CustomToggle::button);
    }

    Event<bool> OnToggleValueChanged;

    bool IsOn() const { return _isOn; }
    void OnButtonClick() { SetIsOn(!_isOn); }
    void SetIsOn(bool A_isOn);

    void OnCreate() override;

private:
    bool _isOn = true;
    Subscription m_Click;
};

} // namespace mq
