#pragma once
#include "game/core/singleton.h"
#include "game/economy/upgrade_info.h"

namespace mq {

// The boss's office: the player's own upgrades. Characters and the cash balance read its values
// directly, so an upgrade takes effect at once. For now it holds the income value the cash
// balance reads, the walking speed the player's movement reads and the capacity the player's
// carried pile reads, each at its current level;
// the other upgrades, buying them, the room's window and its saved levels arrive with the staff
// rooms.
class BossRoom : public Singleton<BossRoom> {
    MQ_COMPONENT(BossRoom)
public:
    UpgradeInfo PlayerIncome;
    UpgradeInfo PlayerSpeed;    // the player's walking speed, units per second
    UpgradeInfo PlayerCapacity; // how many items the player carries
    static void Describe(Fields<BossRoom>& f) {
        f.Add("PlayerIncome", &BossRoom::PlayerIncome)
            .Add("PlayerSpeed", &BossRoom::PlayerSpeed)
            .Add("PlayerCapacity", &BossRoom::PlayerCapacity);
    }

    // At level 0 until the room's own levels are saved and bought.
    void OnCreate() override;
};

} // namespace mq
