#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/library/ref_codec.h"
#include "engine/scene/component.h"
#include "engine/scene/event.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/economy/resource_type.h"
#include "game/presentation/ui/upgrade_button_data.h"

namespace mq {

class UpgradeWindow;

// One upgrade for sale in a staff room's window: its icon, caption, level (pips that fill in the
// next stage's colour and turn over every five levels) and price. It can be pressed only while
// the player can pay, the upgrade is below its maximum and the tutorial has not locked it; it
// redraws itself whenever the cash balance moves, so it lights up the moment the player can
// afford it.
class UpgradeButton : public Component {
    MQ_COMPONENT(UpgradeButton)
public:
    // The pips show the level within its stage of five; each stage has its own colour.
    static constexpr size_t LEVELS_PER_STAGE = 5;

    Ref<UiText> priceText;
    Ref<UiText> displayText;
    Ref<UiText> levelText; // optional: "Level 3"
    Ref<UiImage> iconImage;
    Ref<UiButton> button;
    Ref<UiGroup> group;
    std::vector<Ref<UiImage>> imagesToDisable; // drawn greyed out while it cannot be pressed
    std::vector<Ref<UiImage>> levelIndicators;
    std::vector<glm::vec4> levelStageColors;
    Ref<Node> focusFrame; // shown while the keyboard or a controller has the button
    static void Describe(Fields<UpgradeButton>& f) {
        f.Add("priceText", &UpgradeButton::priceText)
            .Add("displayText", &UpgradeButton::displayText)
            .Add("levelText", &UpgradeButton::levelText)
            .Add("iconImage", &UpgradeButton::iconImage)
            .Add("button", &UpgradeButton::button)
            .Add("group", &UpgradeButton::group)
            .Add("imagesToDisable", &UpgradeButton::imagesToDisable)
            .Add("levelIndicators", &UpgradeButton::levelIndicators)
            .Add("levelStageColors", &UpgradeButton::levelStageColors)
            .Add("focusFrame", &UpgradeButton::focusFrame);
    }

    UpgradeInfo* m_Amount = nullptr; // the room's own upgrade
    bool needsLevelPointer = false;
    bool buttonIsLocked = false;
    Event<> onUpgrade; // after a purchase went through

    // Caption, icon and upgrade from `data`; pips off unless it wants them; then redrawn.
    void Set(const UpgradeButtonData& data);
    // Redraws pips, price and level and switches the button on or off.
    void ResetButton();
    // Buys one level: the price of the level before it rises, through the scene's balance.
    void OnButton();
    // Whether a press would buy now.
    bool CanBuy() const;
    void SetFocused(bool focused);

    // Where the purchase sound plays; the window's listener when it has one.
    void SetWindow(UpgradeWindow* window) { m_Window = window; }

    // The button and group on its own node unless others are named.
    void OnCreate() override;
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnResourceChange(ResourceType type);
    void SetText(UiText* label, const std::string& text);
    glm::vec4 StageColour(size_t stage) const;

    UpgradeWindow* m_Window = nullptr;
    // What the texts say now.
    bool m_Shown = false, m_ShownAtMax = false;
    int m_ShownLevel = 0;
    uint64_t m_ShownPrice = 0;
    Subscription m_Click, m_Taken, m_Given;
};

} // namespace mq
