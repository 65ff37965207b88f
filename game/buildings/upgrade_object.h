#pragma once
#include "engine/scene/component.h"
#include "engine/scene/event.h"
#include "game/buildings/building.h"
#include "game/economy/resource_receiver.h"

namespace mq {

// An upgrade pad beside a built station. Each time its price is paid the target goes up one
// level and the pad re-arms at once with the next level's price; a pad that is not limitless
// disappears at the target's maximum level.
class UpgradeObject : public Component {
    MQ_COMPONENT(UpgradeObject)
public:
    Ref<ResourceReceiver> receiver;
    bool limitless = true;
    Ref<Building> building; // its particles play and its position places the sound
    int unlocksAt = -1;
    static void Describe(Fields<UpgradeObject>& f) {
        f.Add("receiver", &UpgradeObject::receiver)
            .Add("limitless", &UpgradeObject::limitless)
            .Add("building", &UpgradeObject::building)
            .Add("unlocksAt", &UpgradeObject::unlocksAt);
    }

    // Raised when the price has been taken in full, before the last bundle lands.
    Event<> onUpgrade;

    std::string SearchName() const { return receiver ? receiver->SaveFileIdentifier() : std::string(); }
    bool IsActive() const { return receiver && receiver->IsActive(); }
    void SetActive(bool active);
    IUpgradable* Upgradable() const { return m_Upgradable; }

    void Load(IUpgradable& upgradable, bool reset);
    void ForceUpgrade();
    // Whether the tutorial's `stage` shows the pad: once its building is built, from stage
    // unlocksAt + 1 on (at once without a gate).
    bool ShouldAppear(int stage) const;
    // Unless it is already growing, the zone grows to full size in 0.3 s with a little overshoot.
    void ScaleUpgradeObject();
    void PlayUpgradeParticles();

private:
    void Upgraded();

    IUpgradable* m_Upgradable = nullptr;
    Ref<Component> m_UpgradableOwner; // the component behind m_Upgradable, when it is one
    bool m_UpgradableIsComponent = false;
};

} // namespace mq
