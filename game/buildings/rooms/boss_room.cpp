/*
 * Holds the player's speed, capacity and income upgrades and ties them to the room's window and
 * save record. OnCreate takes the curves from Config and starts them at level 0; LoadAndSetLevels
 * then applies the saved levels, hands the upgrades to the window's buttons and opens the room if
 * it was saved unlocked. OnCreate has to come first, because the saved levels are checked against
 * the maxima of the upgrades it sets up.
 */
#include "game/buildings/rooms/boss_room.h"

#include <array>

#include "engine/core/log.h"

namespace mq {

MQ_REGISTER_COMPONENT(BossRoom);

void BossRoom::OnCreate() {
    if (Config) {
        PlayerSpeed = Config->Speed.Clone();
        PlayerCapacity = Config->Capacity.Clone();
        PlayerIncome = Config->Income.Clone();
    }
    PlayerIncome.SetLevel(0);
    PlayerSpeed.SetLevel(0);
    PlayerCapacity.SetLevel(0);
    if (PlayerSpeed.valueCurve.Empty())
        Log::Error("BossRoom {} has no PlayerSpeed curve; the player cannot walk", GetNode().Name());
    if (PlayerCapacity.valueCurve.Empty())
        Log::Error("BossRoom {} has no PlayerCapacity curve; the player can carry nothing", GetNode().Name());
}

void BossRoom::LoadAndSetLevels(const BossRoomSave& save) {
    // A second load would connect the window and the upgrade events again and overwrite levels
    // bought since the first.
    if (m_Loaded) {
        Log::Error("BossRoom {} was loaded twice; the second record is ignored", GetNode().Name());
        return;
    }
    m_Loaded = true;
    BossWindow* window = FindWindow();
    if (!Config)
        Log::Warning("BossRoom {} has no Config; its upgrades keep their own curves", GetNode().Name());
    PlayerSpeed.SetLevel(rooms::SavedLevel("__Boss_Room", "PlayerSpeed", save.PlayerSpeedLevel, PlayerSpeed));
    PlayerCapacity.SetLevel(
        rooms::SavedLevel("__Boss_Room", "PlayerCapacity", save.PlayerCapacityLevel, PlayerCapacity));
    PlayerIncome.SetLevel(
        rooms::SavedLevel("__Boss_Room", "PlayerIncome", save.PlayerIncomeLevel, PlayerIncome));

    if (window) {
        // Without a Config the buttons get the default button data, but they are still tied to the
        // room's upgrades below.
        static const BossRoomConfig NO_CONFIG;
        const BossRoomConfig& config = Config ? *Config : NO_CONFIG;
        std::array<UpgradeButtonData, 3> buttons{config.SpeedButtonData, config.CapacityButtonData,
                                                 config.IncomeButtonData};
        // These point at the room's own fields, not at copies: the buttons work on the same levels
        // that GetSaveFile stores, and LockButtons recognises a button by this address.
        buttons[0].Amount = &PlayerSpeed;
        buttons[1].Amount = &PlayerCapacity;
        buttons[2].Amount = &PlayerIncome;
        window->SetVariables(buttons);
    }
    roomIsLocked = save.lockStatus;
    if (!roomIsLocked) UnlockRoom();
    m_Speed = PlayerSpeed.onUpgrade.Subscribe([this] { OnUpgradePlayParticles(); });
    m_Capacity = PlayerCapacity.onUpgrade.Subscribe([this] { OnUpgradePlayParticles(); });
    m_Income = PlayerIncome.onUpgrade.Subscribe([this] { OnUpgradePlayParticles(); });
}

BossRoomSave BossRoom::GetSaveFile() {
    return {PlayerSpeed.level, PlayerCapacity.level, PlayerIncome.level, roomIsLocked};
}

void BossRoom::OnUpgradePlayParticles() {
    if (Player* player = GetScene()->FindObjectOfType<Player>(false)) player->PlayUpgradeParticles();
}

} // namespace mq
