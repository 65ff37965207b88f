#pragma once
#include "game/buildings/rooms/base_room.h"
#include "game/core/save/saved_object.h"
#include "game/economy/upgrade_info.h"
#include "game/presentation/ui/upgrade_button_data.h"

namespace mq {

// What the boss room sells: the buttons' captions and icons, and the player's three upgrades.
struct BossRoomConfig {
    static constexpr std::string_view TYPE_NAME = "BossRoomConfig";
    UpgradeButtonData SpeedButtonData;
    UpgradeButtonData CapacityButtonData;
    UpgradeButtonData IncomeButtonData;
    UpgradeInfo Speed;
    UpgradeInfo Capacity;
    UpgradeInfo Income;
    static void Describe(Fields<BossRoomConfig>& f) {
        f.Add("SpeedButtonData", &BossRoomConfig::SpeedButtonData)
            .Add("CapacityButtonData", &BossRoomConfig::CapacityButtonData)
            .Add("IncomeButtonData", &BossRoomConfig::IncomeButtonData)
            .Add("Speed", &BossRoomConfig::Speed)
            .Add("Capacity", &BossRoomConfig::Capacity)
            .Add("Income", &BossRoomConfig::Income);
    }
};

struct BossRoomSave {
    int PlayerSpeedLevel = 0;
    int PlayerCapacityLevel = 0;
    int PlayerIncomeLevel = 0;
    bool lockStatus = true;
};
MQ_SAVE_RECORD(BossRoomSave, PlayerSpeedLevel, PlayerCapacityLevel, PlayerIncomeLevel, lockStatus)

// The boss's office: the player's walking speed, carrying capacity and income. The player, its
// carried pile and the cash balance read these values directly, so a purchase takes effect at
// once; each purchase makes the player glow with its upgrade particles. The values are the
// room's own copies of its config's, at the saved levels; a room without a config keeps the
// upgrades written on it.
class BossRoom : public BaseRoom<BossRoom, BossWindow>, public SavedObject<BossRoomSave> {
    MQ_COMPONENT(BossRoom)
public:
    const BossRoomConfig* Config = nullptr;
    UpgradeInfo PlayerIncome;   // multiplies every cash gain
    UpgradeInfo PlayerSpeed;    // the player's walking speed, units per second
    UpgradeInfo PlayerCapacity; // how many items the player carries
    static void Describe(Fields<BossRoom>& f) {
        DescribeRoom(f);
        f.Add("Config", &BossRoom::Config)
            .Add("PlayerIncome", &BossRoom::PlayerIncome)
            .Add("PlayerSpeed", &BossRoom::PlayerSpeed)
            .Add("PlayerCapacity", &BossRoom::PlayerCapacity);
    }

    // The config's upgrades at level 0 until the saved levels are loaded.
    void OnCreate() override;
    void OnUpgradePlayParticles();

    int Queue() const override { return SaveFileQueue::PostLoad; }
    std::string SaveFileIdentifier() const override { return "__Boss_Room"; }
    void LoadDefault() override { LoadAndSetLevels(BossRoomSave{}); }
    void LoadFromMemory(const BossRoomSave& save) override { LoadAndSetLevels(save); }
    BossRoomSave GetSaveFile() override;

private:
    void LoadAndSetLevels(const BossRoomSave& save);

    bool m_Loaded = false;
    Subscription m_Speed, m_Capacity, m_Income;
};

} // namespace mq
