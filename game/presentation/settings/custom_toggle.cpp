/*
 * Swaps two nodes to show a switch's state and raises an event on every set, even when the value
 * is unchanged.
 */
#include "game/presentation/settings/custom_toggle.h"

#include "engine/ui/ui_button.h"

namespace mq {

MQ_REGISTER_COMPONENT(CustomToggle);

void CustomToggle::OnCreate() {
    if (!button) button = GetComponent<UiButton>();
    if (UiButton* b = button.Get()) m_Click = b->onClick.Subscribe([this] { OnButtonClick(); });
}

void CustomToggle::SetIsOn(bool A_isOn) {
    if (Node* on = _onObj.Get()) on->SetActive(A_isOn);
    if (Node* off = _offObj.Get()) off->SetActive(!A_isOn);
    // Stored before the event, so a listener that asks IsOn gets the new value.
    _isOn = A_isOn;
    OnToggleValueChanged.Raise(A_isOn);
}

} // namespace mq
