/*
 * Does the parts of a staff room's work that do not depend on its own class, as free functions
 * over the objects the room passes in. A null pointer skips the step concerned. LockButtons and
 * UnlockButtons form a pair: the first leaves only chosen buttons pressable and makes them pulse,
 * the second frees them all and stops the pulse.
 */
#include "game/buildings/rooms/base_room.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/tween/tween_system.h"
#include "game/economy/upgrade_info.h"

namespace mq::rooms {

namespace {
constexpr float PULSE_SCALE = 1.1f;
constexpr float PULSE_TIME = 0.5f;
} // namespace

void WaveHands(Worker* figure) {
    static const int wave = Animator::ParameterId("WaveHands");
    if (Animator* animator = figure ? figure->animator.Get() : nullptr) animator->SetTrigger(wave);
}

void ShowUnlocked(Node* lockedBox, DoorGroup* door, Node* indicatorText) {
    if (lockedBox) lockedBox->SetActive(false);
    if (door) door->UnlockDoors();
    if (Node* parent = indicatorText ? indicatorText->Parent() : nullptr) parent->SetActive(true);
}

void LockButtons(UpgradeWindow* window, std::span<const UpgradeInfo* const> buttonsNotToLock) {
    if (!window) return;
    for (const Ref<UpgradeButton>& ref : window->m_Buttons) {
        UpgradeButton* button = ref.Get();
        if (!button) continue;
        // Matches by address, not by content: the caller must pass the very UpgradeInfo objects
        // the buttons hold, and an empty span locks every button.
        const bool keep = std::find(buttonsNotToLock.begin(), buttonsNotToLock.end(), button->m_Amount) !=
                          buttonsNotToLock.end();
        button->buttonIsLocked = !keep;
        if (keep && button->GetScene()) {
            TweenSystem& tweens = button->GetScene()->Service<TweenSystem>();
            // Ends an earlier pulse, so repeated calls do not stack endless tweens on one button.
            tweens.KillAll(button->GetNode());
            tweens.Scale(button->GetNode(), PULSE_SCALE, PULSE_TIME).SetLoops(-1, LoopMode::Yoyo);
        }
        button->ResetButton();
    }
}

void UnlockButtons(UpgradeWindow* window) {
    if (!window) return;
    for (const Ref<UpgradeButton>& ref : window->m_Buttons) {
        UpgradeButton* button = ref.Get();
        if (!button) continue;
        button->buttonIsLocked = false;
        if (button->GetScene()) button->GetScene()->Service<TweenSystem>().KillAll(button->GetNode());
        // A stopped pulse can leave the button anywhere between normal size and 1.1.
        button->GetNode().GetTransform().SetLocalScale(1.0f);
        button->ResetButton();
    }
}

int SavedLevel(std::string_view room, std::string_view value, int level, const UpgradeInfo& upgrade) {
    // With a maximum of 5, a saved 7 loads as 5 and a saved -2 as 0; a negative maximum counts as
    // 0.
    const int top = std::max(upgrade.maxLevel, 0);
    if (level >= 0 && level <= top) return level;
    const int kept = level < 0 ? 0 : top;
    Log::Error("{}: saved {} level {} is outside 0 to {}; loading {}", room, value, level, top, kept);
    return kept;
}

} // namespace mq::rooms
