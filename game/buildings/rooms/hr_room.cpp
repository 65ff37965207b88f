/*
 * Sells the number of workers, their speed and their capacity as three upgrades. The room works on
 * its own copies of the config's upgrades, put at level 0 on creation and at the saved levels by
 * the first load. That load also gives the window pointers to these copies and subscribes to them,
 * so a later upgrade comes back here as a new worker or as particles on the existing ones.
 */
#include "game/buildings/rooms/hr_room.h"

#include <array>

#include "engine/core/log.h"
#include "game/economy/resource_manager.h"
#include "game/level/game.h"

namespace mq {

MQ_REGISTER_COMPONENT(HRRoom);

void HRRoom::OnCreate() {
    if (Config) {
        AIPrice = Config->AIPrice.Clone();
        AISpeed = Config->AISpeed.Clone();
        AICapacity = Config->AICapacity.Clone();
    }
    AIPrice.SetLevel(0);
    AISpeed.SetLevel(0);
    AICapacity.SetLevel(0);
    if (AICapacity.valueCurve.Empty())
        Log::Error("HRRoom {} has no AICapacity curve; workers can carry nothing", GetNode().Name());
    if (AISpeed.valueCurve.Empty())
        Log::Error("HRRoom {} has no AISpeed curve; workers cannot walk", GetNode().Name());
}

void HRRoom::LoadAndSetLevels(const HRRoomSave& save) {
    if (m_Loaded) {
        // Loading again would throw away levels bought since the first load.
        Log::Error("HRRoom {} was loaded twice; the second record is ignored", GetNode().Name());
        return;
    }
    m_Loaded = true;
    HRWindow* window = FindWindow();
    if (!Config)
        Log::Warning("HRRoom {} has no Config; its upgrades keep their own curves", GetNode().Name());
    // The levels are set before the subscriptions below are made, so restoring three hires does
    // not bring out three more workers through OnAI.
    AIPrice.SetLevel(rooms::SavedLevel("__HR_Room", "AIPrice (workers hired)", save.AIPriceLevel, AIPrice));
    AISpeed.SetLevel(rooms::SavedLevel("__HR_Room", "AISpeed", save.AISpeedLevel, AISpeed));
    AICapacity.SetLevel(rooms::SavedLevel("__HR_Room", "AICapacity", save.AICapacityLevel, AICapacity));

    if (window) {
        static const HRRoomConfig NO_CONFIG;
        const HRRoomConfig& config = Config ? *Config : NO_CONFIG;
        std::array<UpgradeButtonData, 3> buttons{config.SpeedButtonData, config.CapacityButtonData,
                                                 config.PriceButtonData};
        // These point into the room itself, so the room must outlive the window's use of them. The
        // order is speed, capacity, price, unlike the save record's.
        buttons[0].Amount = &AISpeed;
        buttons[1].Amount = &AICapacity;
        buttons[2].Amount = &AIPrice;
        window->SetVariables(buttons);
    }
    roomIsLocked = save.lockStatus;
    if (!roomIsLocked) UnlockRoom();
    m_Price = AIPrice.onUpgrade.Subscribe([this] { OnAI(); });
    m_Speed = AISpeed.onUpgrade.Subscribe([this] { OnAIParametersUpgrade(); });
    m_Capacity = AICapacity.onUpgrade.Subscribe([this] { OnAIParametersUpgrade(); });
}

HRRoomSave HRRoom::GetSaveFile() {
    // Filled by position: the first three are all ints, so an order different from HRRoomSave's
    // would still compile and mix up the levels.
    return {AIPrice.level, AISpeed.level, AICapacity.level, roomIsLocked};
}

void HRRoom::OnAI() {
    Game* game = Game::Instance();
    Node* point = spawnPoint ? spawnPoint.Get() : &GetNode();
    Character* hired = game ? game->SpawnAI(*point) : nullptr;
    if (!hired) {
        // Nobody came: the hire is undone and its price given back, untouched by income.
        AIPrice.SetLevel(AIPrice.level - 1);
        // The level has to be back down before the price is read: if the fourth hire fails, the
        // level returns from 4 to 3 and the price is again that of the fourth.
        if (ResourceManager* resources = ResourceManager::Instance())
            resources->Balances().Give(AIPrice.type, AIPrice.price, 1.0f);
        Log::Error("HRRoom {} could not bring out the worker it hired; the {} paid is given back",
                   GetNode().Name(), AIPrice.price);
        return;
    }
    hired->LoadDefault();
    hired->PlayUpgradeParticles();
}

void HRRoom::OnAIParametersUpgrade() {
    Game* game = Game::Instance();
    if (!game) return;
    // Entry 0 is the player, so the loop starts at 1; an empty list gives no pass.
    for (size_t i = 1; i < game->Characters.size(); ++i)
        if (Character* worker = game->Characters[i].Get()) worker->PlayUpgradeParticles();
}

} // namespace mq
