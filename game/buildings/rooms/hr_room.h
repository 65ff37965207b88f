#pragma once
#include "game/core/singleton.h"
#include "game/economy/upgrade_info.h"

namespace mq {

// The hiring office: hires workers and upgrades them. Workers read its values directly, so an
// upgrade takes effect at once. For now it holds the workers' speed and carrying capacity at
// its current level and, in the price's maximum level, the most workers there can be; hiring,
// the window, the lock and the saved levels arrive with the staff rooms.
class HRRoom : public Singleton<HRRoom> {
    MQ_COMPONENT(HRRoom)
public:
    UpgradeInfo AIPrice;    // its level is the number of workers hired, its maximum the most there can be
    UpgradeInfo AISpeed;    // every worker's walking speed
    UpgradeInfo AICapacity; // how many items every worker carries
    static void Describe(Fields<HRRoom>& f) {
        f.Add("AIPrice", &HRRoom::AIPrice)
            .Add("AISpeed", &HRRoom::AISpeed)
            .Add("AICapacity", &HRRoom::AICapacity);
    }

    // At level 0 until the room's own levels are saved and bought.
    void OnCreate() override;
};

} // namespace mq
