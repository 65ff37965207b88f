/*
 * Sells one upgrade: draws its level, price and availability, and carries out the purchase on a
 * press. Set supplies the upgrade, and ResetButton is the one place that redraws, called after
 * Set, on enabling, on balance changes and after a press. CanBuy decides both whether the button
 * looks usable and whether OnButton goes ahead. The balance subscriptions last only while the
 * component is enabled, whereas the click subscription is made once in OnStart.
 */
#include "game/presentation/ui/upgrade_button.h"

#include "engine/core/log.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/core/helpers/number_text.h"
#include "game/economy/resource_manager.h"
#include "game/economy/upgrade_info.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/presentation/ui/upgrade_window.h"

namespace mq {

MQ_REGISTER_COMPONENT(UpgradeButton);

void UpgradeButton::OnCreate() {
    if (!button) button = GetComponent<UiButton>();
    if (!group) group = GetComponent<UiGroup>();
}

void UpgradeButton::OnStart() {
    if (UiButton* b = button.Get())
        m_Click = b->onClick.Subscribe([this] { OnButton(); });
    else
        Log::Error("UpgradeButton {} has no button; it cannot be pressed", GetNode().Name());
}

void UpgradeButton::OnEnable() {
    ResourceManager* resources = ResourceManager::Instance();
    if (!resources) return;
    m_Taken =
        resources->onResourceTaken().Subscribe([this](ResourceType t, uint64_t) { OnResourceChange(t); });
    m_Given =
        resources->onResourceGiven().Subscribe([this](ResourceType t, uint64_t) { OnResourceChange(t); });
    // Balance changes that came while the button was disabled were not heard, so it catches up
    // here. Before Set there is no upgrade to draw.
    if (m_Amount) ResetButton();
}

void UpgradeButton::OnDisable() {
    m_Taken.Reset();
    m_Given.Reset();
}

void UpgradeButton::Set(const UpgradeButtonData& data) {
    SetText(displayText.Get(), data.DisplayText);
    if (UiImage* icon = iconImage.Get()) icon->icon = data.Icon;
    m_Amount = data.Amount;
    needsLevelPointer = data.requiresLevelingPointer;
    if (!needsLevelPointer)
        for (const Ref<UiImage>& pip : levelIndicators)
            if (UiImage* image = pip.Get()) image->GetNode().SetActive(false);
    if (!m_Amount) Log::Error("UpgradeButton {} was given no upgrade to sell", GetNode().Name());
    ResetButton();
}

glm::vec4 UpgradeButton::StageColour(size_t stage) const {
    if (levelStageColors.empty()) return glm::vec4(1);
    // Stages past the last colour reuse it: with three colours, stage 3 gets index 2. An empty
    // list gives white.
    return levelStageColors[std::min(stage, levelStageColors.size() - 1)];
}

void UpgradeButton::SetText(UiText* label, const std::string& text) {
    if (label && label->Text() != text) label->SetText(text);
}

bool UpgradeButton::CanBuy() const {
    // The level is checked before the money, so an upgrade at its maximum can't be bought however
    // high the balance.
    if (!m_Amount || buttonIsLocked || m_Amount->level >= m_Amount->maxLevel) return false;
    const ResourceManager* resources = ResourceManager::Instance();
    return resources && resources->HasEnough(m_Amount->type, m_Amount->price);
}

void UpgradeButton::ResetButton() {
    // A negative level is drawn as 0; cast to size_t it would become a huge stage number.
    const int level = m_Amount ? std::max(m_Amount->level, 0) : 0;
    const size_t stage = static_cast<size_t>(level) / LEVELS_PER_STAGE;
    const size_t filled = static_cast<size_t>(level) % LEVELS_PER_STAGE;
    // At level 7 the stage is 1 and filled is 2, so the first two pips take colour 2 and the rest
    // colour 1. At level 10 filled is 0 and every pip shows colour 2.
    for (size_t i = 0; i < levelIndicators.size(); ++i)
        if (UiImage* pip = levelIndicators[i].Get())
            pip->colour = StageColour(i < filled ? stage + 1 : stage);

    // The balance moves far more often than the level or the price: the texts are only made
    // again when what they say has changed.
    const bool atMax = m_Amount && m_Amount->level >= m_Amount->maxLevel;
    const uint64_t price = m_Amount ? m_Amount->price : 0;
    // m_Shown forces the first drawing, since level 0 at price 0 would match the fields' starting
    // values.
    if (!m_Shown || level != m_ShownLevel || price != m_ShownPrice || atMax != m_ShownAtMax) {
        m_Shown = true;
        m_ShownLevel = level;
        m_ShownPrice = price;
        m_ShownAtMax = atMax;
        SetText(priceText.Get(), atMax ? std::string("MAX") : AddOns::SquashedString(price));
        if (levelText) SetText(levelText.Get(), "Level " + std::to_string(level));
    }

    // Outside the text check above, because the balance or the lock can change while level and
    // price stay the same.
    const bool enabled = CanBuy();
    if (UiGroup* g = group.Get()) g->SetInteractable(enabled);
    for (const Ref<UiImage>& ref : imagesToDisable)
        if (UiImage* image = ref.Get()) image->disabledLook = !enabled;
}

void UpgradeButton::OnButton() {
    SoundManager* sound = SoundManager::Instance();
    // Played before any check, so a refused press is heard too.
    if (sound) sound->PlayButtonSound();
    if (!m_Amount) return;
    // Switching the group off is not enough: UpgradeWindow::BuyFocused calls this method directly,
    // without going through the button's click.
    if (!CanBuy()) {
        // The refusal: the click alone, and nothing changes.
        Log::Warning("UpgradeButton {} can't buy level {} for {}: {}", GetNode().Name(), m_Amount->level + 1,
                     m_Amount->price,
                     buttonIsLocked                          ? "it is locked"
                     : m_Amount->level >= m_Amount->maxLevel ? "it is at its maximum"
                                                             : "not enough cash");
        ResetButton();
        return;
    }
    // The payment has the last word: if it fails, the button is redrawn, and neither the upgrade
    // sound nor onUpgrade follows.
    if (!m_Amount->UpgradeAndPay()) {
        ResetButton();
        return;
    }
    // Without a window the sound plays at the origin.
    if (sound) sound->Play(SoundType::BuildingUpgrade, m_Window ? m_Window->SoundPosition() : glm::vec3(0));
    // Redrawn before the event goes out, so listeners find the button already showing the new
    // level and price.
    ResetButton();
    onUpgrade.Raise();
}

void UpgradeButton::SetFocused(bool focused) {
    if (Node* frame = focusFrame.Get()) frame->SetActive(focused);
}

void UpgradeButton::OnResourceChange(ResourceType type) {
    // Other resources can't affect this price, so their changes are ignored.
    if (m_Amount && type == m_Amount->type) ResetButton();
}

} // namespace mq
