#pragma once
#include "game/buildings/rooms/base_room.h"
#include "game/core/save/saved_object.h"
#include "game/economy/upgrade_info.h"
#include "game/presentation/ui/upgrade_button_data.h"

namespace mq {

// What the hiring room sells: the buttons' captions and icons, the price of the next hire
// (its level is the number hired, its maximum the most workers there can be), and the
// workers' speed and capacity.
struct HRRoomConfig {
    static constexpr std::string_view TYPE_NAME = "HRRoomConfig";
    UpgradeButtonData PriceButtonData;
    UpgradeButtonData SpeedButtonData;
    UpgradeButtonData CapacityButtonData;
    UpgradeInfo AIPrice;
    UpgradeInfo AISpeed;
    UpgradeInfo AICapacity;
    static void Describe(Fields<HRRoomConfig>& f) {
        f.Add("PriceButtonData", &HRRoomConfig::PriceButtonData)
            .Add("SpeedButtonData", &HRRoomConfig::SpeedButtonData)
            .Add("CapacityButtonData", &HRRoomConfig::CapacityButtonData)
            .Add("AIPrice", &HRRoomConfig::AIPrice)
            .Add("AISpeed", &HRRoomConfig::AISpeed)
            .Add("AICapacity", &HRRoomConfig::AICapacity);
    }
};

struct HRRoomSave {
    int AIPriceLevel = 0;
    int AISpeedLevel = 0;
    int AICapacityLevel = 0;
    bool lockStatus = true;
};
MQ_SAVE_RECORD(HRRoomSave, AIPriceLevel, AISpeedLevel, AICapacityLevel, lockStatus)

// The hiring office: each hire brings one more worker out of the room's spawn point, and the
// workers' speed and capacity are bought here for all of them at once. Workers read these
// values directly, so an upgrade takes effect at once. The hired workers themselves are saved
// by the level root, not here.
class HRRoom : public BaseRoom<HRRoom, HRWindow>, public SavedObject<HRRoomSave> {
    MQ_COMPONENT(HRRoom)
public:
    const HRRoomConfig* Config = nullptr;
    Ref<Node> spawnPoint;
    UpgradeInfo AIPrice;    // level: workers hired; price: the next hire
    UpgradeInfo AISpeed;    // every worker's walking speed
    UpgradeInfo AICapacity; // how many items every worker carries
    static void Describe(Fields<HRRoom>& f) {
        DescribeRoom(f);
        f.Add("Config", &HRRoom::Config)
            .Add("spawnPoint", &HRRoom::spawnPoint)
            .Add("AIPrice", &HRRoom::AIPrice)
            .Add("AISpeed", &HRRoom::AISpeed)
            .Add("AICapacity", &HRRoom::AICapacity);
    }

    // The config's upgrades at level 0 until the saved levels are loaded.
    void OnCreate() override;
    // One more worker out of the spawn point.
    void OnAI();
    // Every worker glows; the player does not.
    void OnAIParametersUpgrade();
    int MaxWorkers() const { return AIPrice.maxLevel; }

    int Queue() const override { return SaveFileQueue::PostLoad; }
    std::string SaveFileIdentifier() const override { return "__HR_Room"; }
    void LoadDefault() override { LoadAndSetLevels(HRRoomSave{}); }
    void LoadFromMemory(const HRRoomSave& save) override { LoadAndSetLevels(save); }
    HRRoomSave GetSaveFile() override;

private:
    void LoadAndSetLevels(const HRRoomSave& save);

    bool m_Loaded = false;
    Subscription m_Price, m_Speed, m_Capacity;
};

} // namespace mq
