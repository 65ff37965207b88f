/*
 * Stages about moving goods: make them, pick them up, put them on a pile or into the truck. Each
 * start resolves its pile or inventory, passes the stage over if one is missing, subscribes to the
 * change event and guides the player there. The event carries no count; Check reads the current
 * amounts afresh and completes once they reach the stage's number. Check also runs once at the end
 * of a start, since the goal may be met already.
 */
#include "game/tutorial/stages/item_stages.h"

#include "engine/core/log.h"
#include "game/characters/player/player.h"
#include "game/characters/player/player_trigger.h"
#include "game/cinema/shipping/shipping_station.h"
#include "game/items/inventory/base_inventory.h"
#include "game/items/stack/item_stack.h"
#include "game/level/game.h"

namespace mq {

namespace {
// Null while there is no level root, no player or no inventory, so callers must test the result.
BaseInventory* PlayerInventory() {
    const Game* game = Game::Instance();
    const Player* player = game ? game->GetPlayer() : nullptr;
    return player ? player->Inventory.Get() : nullptr;
}
} // namespace

void TutorialFabricateStage::OnStageLoad(PlayerTrigger* zone, ItemStack* pile, ItemVersion version,
                                         int count) {
    m_factory = zone;
    m_itemStack = pile;
    m_itemVersion = version;
    m_itemCount = count;
}

void TutorialFabricateStage::OnStageStart() {
    TutorialStage::OnStageStart();
    PlayerTrigger* zone = m_factory.Get();
    ItemStack* pile = m_itemStack.Get();
    if (!zone || !pile) {
        Log::Error("Tutorial: a making stage has no zone or pile; it is passed over");
        Complete();
        return;
    }
    ArrowTarget = &zone->GetNode();
    Hook(pile->onStackChange.Subscribe([this] { Check(); }));
    Guide(zone->GetNode(), false, {});
    // A full pile would never change again, so what is there already counts at once.
    Check();
}

void TutorialFabricateStage::Check() {
    const ItemStack* pile = m_itemStack.Get();
    if (!pile) return;
    int count = pile->ItemCount();
    // Goods the player has taken off the pile still count. With a goal of 4, three discs on the
    // pile and one in hand give 3 + 1 = 4 and complete the stage, so carrying some away early does
    // not set the player back.
    if (const BaseInventory* carried = PlayerInventory(); carried && carried->IsValidItem(m_itemVersion))
        count += carried->ItemCount();
    if (count >= m_itemCount) Complete();
}

void TutorialPickUpStage::OnStageLoad(ItemStack* pile, BaseInventory* inventory, ItemVersion version,
                                      int count) {
    m_targetLocation = pile;
    m_inventory = inventory;
    m_itemVersion = version;
    m_itemCount = count;
}

void TutorialPickUpStage::OnStageStart() {
    TutorialStage::OnStageStart();
    ItemStack* pile = m_targetLocation.Get();
    // An inventory given at load wins; if there was none, for instance because no player existed
    // yet, the current player's is looked up now.
    BaseInventory* inventory = m_inventory ? m_inventory.Get() : PlayerInventory();
    if (!pile || !inventory) {
        Log::Error("Tutorial: a pick-up stage has no pile or no player to carry; it is passed over");
        Complete();
        return;
    }
    // Check reads the member, not the local, so an inventory found by the fallback has to be
    // stored before the first Check.
    m_inventory = inventory;
    ArrowTarget = &pile->GetNode();
    Hook(inventory->OnChange.Subscribe([this] { Check(); }));
    Guide(pile->GetNode(), false, {});
    Check(); // a load of the kind already in hand counts at once
}

void TutorialPickUpStage::Check() {
    // Only the stage's kind counts: trash or discs in hand are not the load it asks for.
    const BaseInventory* inventory = m_inventory.Get();
    if (inventory && inventory->IsValidItem(m_itemVersion) && inventory->ItemCount() >= m_itemCount)
        Complete();
}

void TutorialPlaceItemStage::OnStageLoad(ItemStack* pile, ItemVersion version, int count) {
    m_inventory = pile;
    m_itemVersion = version;
    m_itemCount = count;
}

void TutorialPlaceItemStage::OnStageStart() {
    TutorialStage::OnStageStart();
    ItemStack* pile = m_inventory.Get();
    if (!pile) {
        Log::Error("Tutorial: a placing stage has no pile; it is passed over");
        Complete();
        return;
    }
    ArrowTarget = &pile->GetNode();
    Hook(pile->onStackChange.Subscribe([this] { Check(); }));
    Guide(pile->GetNode(), false, {});
    Check(); // a pile filled before a restart counts at once
}

void TutorialPlaceItemStage::Check() {
    const ItemStack* pile = m_inventory.Get();
    // Reaching the number is enough and more is fine: a pile of 5 meets a goal of 3.
    if (pile && pile->ItemCount() >= m_itemCount) Complete();
}

void TutorialPlaceItemStageTruck::OnStageLoad(ShippingStation* station, ItemVersion version, int count) {
    m_shippingStation = station;
    m_itemVersion = version;
    m_itemCount = count;
}

void TutorialPlaceItemStageTruck::OnStageStart() {
    // The truck at the dock now: the one the player loads.
    const ShippingStation* station = m_shippingStation.Get();
    // The truck is looked up at the start and not at load, since another may be at the dock by
    // then. The base start reads m_inventory, so it must be set first; with no station or truck it
    // is null, and the base logs that and passes the stage over.
    ShippingTruck* truck = station ? station->Truck() : nullptr;
    m_inventory = truck ? truck->Storage.Get() : nullptr;
    TutorialPlaceItemStage::OnStageStart();
}

} // namespace mq
