/*
 * Builds a row of upgrade buttons from a template and lets keys or a pad choose and press them.
 * SetVariables makes the buttons and ties each one's onUpgrade to the window's OnUpgrade. OnTick
 * turns input into MoveFocus and BuyFocused while the window is open. m_Focus remembers the chosen
 * button even while m_FocusShown keeps its frame hidden.
 */
#include "game/presentation/ui/upgrade_window.h"

#include "engine/core/log.h"
#include "engine/input/input_state.h"
#include "engine/ui/ui_rect.h"

namespace mq {

MQ_REGISTER_COMPONENT(BossWindow);
MQ_REGISTER_COMPONENT(HRWindow);

void UpgradeWindow::SetVariables(std::span<const UpgradeButtonData> amounts) {
    const UpgradeButton* source = buttonTemplate.Get();
    // Without a layout parent the buttons go directly under the window's own node.
    Node* parent = layoutParent ? layoutParent.Get() : &GetNode();
    if (!source) {
        Log::Error("Window {} has no button template; it shows no upgrades", GetNode().Name());
        return;
    }
    const float count = static_cast<float>(amounts.size());
    for (size_t i = 0; i < amounts.size(); ++i) {
        UpgradeButton* made = GetScene()->Instantiate(*source, parent);
        // Switched on explicitly, so the template itself may stay hidden in the scene.
        made->GetNode().SetActive(true);
        // An even row across the layout's rectangle, each button centred in its share.
        if (UiRect* rect = made->GetComponent<UiRect>()) {
            // Three buttons get anchors at 1/6, 1/2 and 5/6 of the width. Both anchors are the
            // same point, so the button is placed by it and not stretched.
            glm::vec2 anchor{(static_cast<float>(i) + 0.5f) / count, 0.5f};
            rect->SetAnchors(anchor, anchor);
            rect->SetAnchoredPosition({0, 0});
        }
        made->SetWindow(this);
        made->Set(amounts[i]);
        // Values and buttons are appended together, so one index serves both lists.
        m_Values.push_back(amounts[i].Amount);
        m_Buttons.emplace_back(made);
        m_Purchases.push_back(made->onUpgrade.Subscribe([this] { OnUpgrade(); }));
    }
    ShowFocus();
}

glm::vec3 UpgradeWindow::SoundPosition() const {
    const Node* point = soundPoint.Get();
    return point ? point->GetTransform().Position() : glm::vec3(0);
}

void UpgradeWindow::OnOpen() {
    // A button's lock is a plain field whose change redraws nothing, so opening brings every
    // button up to date.
    for (const Ref<UpgradeButton>& button : m_Buttons)
        if (UpgradeButton* b = button.Get()) b->ResetButton();
    ShowFocus();
}

void UpgradeWindow::MoveFocus(int step) {
    if (m_Buttons.empty()) return;
    const int n = static_cast<int>(m_Buttons.size());
    // The second n keeps the result from going negative, as % keeps the sign in C++: from button 0
    // of 3, a step of -1 gives -1, then 2, the last button.
    m_Focus = ((m_Focus + step) % n + n) % n;
    ShowFocus();
}

void UpgradeWindow::BuyFocused() {
    if (m_Buttons.empty()) return;
    if (UpgradeButton* b = m_Buttons[static_cast<size_t>(m_Focus)].Get()) b->OnButton();
}

void UpgradeWindow::ShowFocus() {
    if (m_Buttons.empty()) return;
    m_Focus = std::clamp(m_Focus, 0, static_cast<int>(m_Buttons.size()) - 1);
    // Goes over all the buttons, because the one that had the focus before must lose its frame.
    for (size_t i = 0; i < m_Buttons.size(); ++i)
        if (UpgradeButton* b = m_Buttons[i].Get())
            b->SetFocused(m_FocusShown && static_cast<int>(i) == m_Focus);
}

void UpgradeWindow::SetFocusShown(bool shown) {
    if (m_FocusShown == shown) return;
    m_FocusShown = shown;
    ShowFocus();
}

void UpgradeWindow::OnTick(float) {
    // A window sliding out counts as shut already, so keys can't buy from it.
    if (!IsOpen()) return;
    const InputState& input = GetScene()->Service<InputState>();
    // A finger or the mouse means the player is not steering by keys: the frame would only be
    // a stray highlight on whatever button was last focused.
    if (!input.PointerEvents().empty()) SetFocusShown(false);
    const bool next = input.WasKeyPressed(Key::Tab) || input.WasKeyPressed(Key::E) ||
                      input.WasPadButtonPressed(PadButton::RightShoulder);
    const bool back = input.WasKeyPressed(Key::Q) || input.WasPadButtonPressed(PadButton::LeftShoulder);
    const bool buy = input.WasKeyPressed(Key::Enter) || input.WasKeyPressed(Key::Space) ||
                     input.WasPadButtonPressed(PadButton::South);
    // Comes after the pointer check, so a key pressed in the same frame as a touch leaves the
    // focus frame shown.
    if (next || back || buy) SetFocusShown(true);
    if (next) MoveFocus(1);
    if (back) MoveFocus(-1);
    // Buying follows the moves: Tab and Enter in one frame buy the button just reached.
    if (buy) BuyFocused();
}

} // namespace mq
