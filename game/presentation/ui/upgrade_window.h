#pragma once
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/library/ref_codec.h"
#include "engine/scene/event.h"
#include "game/presentation/ui/moving_window.h"
#include "game/presentation/ui/upgrade_button.h"

namespace mq {

struct UpgradeInfo;

// A window of upgrade buttons, made from `buttonTemplate` in a row across `layoutParent` when
// its room loads. A purchase on any button raises the window's onUpgrade. While it is open the
// keyboard and a controller can buy too: Tab or E and the right shoulder move the focus to the
// next button, Q and the left shoulder back, Enter or Space and the pad's lower face button buy.
// The focused button wears its focus frame only once the keys or the pad have been used in the
// window, and loses it again at the next touch or click.
class UpgradeWindow : public MovingWindow {
public:
    Ref<Node> layoutParent;
    Ref<UpgradeButton> buttonTemplate;
    template <class Self>
    static void DescribeUpgradeWindow(Fields<Self>& f) {
        DescribeWindow(f);
        f.Add("layoutParent", &UpgradeWindow::layoutParent)
            .Add("buttonTemplate", &UpgradeWindow::buttonTemplate);
    }

    std::vector<UpgradeInfo*> m_Values;
    std::vector<Ref<UpgradeButton>> m_Buttons;
    Event<> onUpgrade;
    Ref<Node> soundPoint; // where purchase sounds play: the buyer, set by the room

    // One button per entry, in order, each selling the entry's upgrade.
    virtual void SetVariables(std::span<const UpgradeButtonData> amounts);
    virtual void OnUpgrade() { onUpgrade.Raise(); }

    glm::vec3 SoundPosition() const;
    // The button the keyboard and controller act on; -1 when there is none.
    int FocusedIndex() const { return m_Buttons.empty() ? -1 : m_Focus; }
    // Whether the focus frame is drawn: the keys or the pad are being used to choose.
    bool IsFocusShown() const { return m_FocusShown; }
    void SetFocusShown(bool shown);
    void MoveFocus(int step);
    void BuyFocused();

    void OnTick(float) override;

protected:
    void OnOpen() override;

private:
    void ShowFocus();

    int m_Focus = 0;
    bool m_FocusShown = false;
    std::vector<Subscription> m_Purchases;
};

// The boss room's window: the player's speed, capacity and income.
class BossWindow : public UpgradeWindow {
    MQ_COMPONENT(BossWindow)
public:
    static void Describe(Fields<BossWindow>& f) { DescribeUpgradeWindow(f); }
};

// The hiring room's window: the workers' speed and capacity, and hiring one more.
class HRWindow : public UpgradeWindow {
    MQ_COMPONENT(HRWindow)
public:
    static void Describe(Fields<HRWindow>& f) { DescribeUpgradeWindow(f); }
};

} // namespace mq
