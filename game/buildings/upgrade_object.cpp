/*
 * Ties a payment receiver to one upgradable target. Load gives the receiver the target's price and
 * listens to it: the completed payment sets off particles and sound, and the delayed signal raises
 * the level in Upgraded. That then either hides the pad or calls Load again for the next step.
 */
#include "game/buildings/upgrade_object.h"

#include "engine/scene/scene.h"
#include "engine/tween/tween_system.h"
#include "game/presentation/sound/sound_manager.h"

namespace mq {

MQ_REGISTER_COMPONENT(UpgradeObject);

namespace {
constexpr float APPEAR_TIME = 0.3f;
} // namespace

void UpgradeObject::SetActive(bool active) {
    if (receiver) receiver->SetActive(active);
}

void UpgradeObject::Load(IUpgradable& upgradable, bool reset) {
    // Keeps the two effects below from piling up with each re-arm. Outside subscribers are dropped
    // too and must subscribe again after every Load.
    onUpgrade.Clear();
    onUpgrade.Subscribe([this] { PlayUpgradeParticles(); });
    onUpgrade.Subscribe([this] {
        if (SoundManager* sound = SoundManager::Instance())
            sound->Play(SoundType::BuildingUpgrade,
                        building ? building->GetTransform().Position() : GetTransform().Position());
    });
    GetNode().SetActive(true);
    m_Upgradable = &upgradable;
    m_UpgradableOwner = dynamic_cast<Component*>(&upgradable);
    // Remembers that there was a component to watch, so an empty m_UpgradableOwner later means a
    // destroyed target, not one that was never a component.
    m_UpgradableIsComponent = m_UpgradableOwner.Get() != nullptr;
    if (!receiver) return;
    receiver->Load(reset, upgradable.Price(), upgradable.UpgradeResource(), upgradable.DisplayName(),
                   upgradable.Description());
    receiver->onComplete.Subscribe([this] { onUpgrade(); });
    receiver->onDelayedComplete.Subscribe([this] { Upgraded(); });
}

void UpgradeObject::Upgraded() {
    // The target went with its object: nothing is left to upgrade.
    if (!m_Upgradable || (m_UpgradableIsComponent && !m_UpgradableOwner)) return;
    IUpgradable& target = *m_Upgradable;
    // The level goes up first, so a limited pad reaching 5 of 5 hides at once, and otherwise Load
    // reads the price of the following step.
    target.Upgrade();
    if (!limitless && target.Level() >= target.MaxLevel()) {
        GetNode().SetActive(false);
        return;
    }
    Load(target, true);
}

void UpgradeObject::ForceUpgrade() {
    if (receiver) receiver->ForceComplete();
}

bool UpgradeObject::ShouldAppear(int stage) const {
    const Building* b = building.Get();
    // With unlocksAt 3, stage 3 still keeps the pad away and stage 4 shows it.
    return b && b->IsBuilt() && (unlocksAt == -1 || unlocksAt < stage);
}

void UpgradeObject::ScaleUpgradeObject() {
    if (!receiver || !GetScene()) return;
    TweenSystem& tweens = GetScene()->Service<TweenSystem>();
    Node& zone = receiver->GetNode();
    if (tweens.IsTweening(zone)) return;
    tweens.Scale(zone, 1.0f, APPEAR_TIME).SetEase(Ease::OutBack);
}

void UpgradeObject::PlayUpgradeParticles() {
    if (building) building->PlayBuildingUpgradeParticles();
}

} // namespace mq
