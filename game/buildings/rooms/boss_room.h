#pragma once
#include "game/core/singleton.h"
#include "game/economy/upgrade_info.h"

namespace mq {

// The boss's office: the player's own upgrades. For now it holds the income value the cash
// balance reads, at its current level; the other upgrades, buying them, the room's window and
// its saved levels arrive with the staff rooms.
class BossRoom : public Singleton<BossRoom> {
    MQ_COMPONENT(BossRoom)
public:
    UpgradeInfo PlayerIncome;
    static void Describe(Fields<BossRoom>& f) { f.Add("PlayerIncome", &BossRoom::PlayerIncome); }

    // At level 0 until the room's own levels are saved and bought.
    void OnCreate() override;
};

} // namespace mq
