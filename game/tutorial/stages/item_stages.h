#pragma once
#include "game/items/item_version.h"
#include "game/tutorial/tutorial_stage.h"

namespace mq {

class BaseInventory;
class ItemStack;
class PlayerTrigger;
class ShippingStation;

// Stand in a producer's zone until its output pile (with what the player already carries of
// the kind) holds enough.
class TutorialFabricateStage : public TutorialStage {
public:
    static void Describe(Fields<TutorialFabricateStage>& f) { DescribeStage(f); }
    void OnStageLoad(PlayerTrigger* zone, ItemStack* pile, ItemVersion version, int count);
    void OnStageStart() override;
    void OnStageSkip() override { Complete(); }

private:
    void Check();

    Ref<PlayerTrigger> m_factory;
    Ref<ItemStack> m_itemStack;
    ItemVersion m_itemVersion = ItemVersion::None;
    int m_itemCount = 0;
};

// Pick up from a pile until the player carries enough.
class TutorialPickUpStage : public TutorialStage {
public:
    static void Describe(Fields<TutorialPickUpStage>& f) { DescribeStage(f); }
    void OnStageLoad(ItemStack* pile, BaseInventory* inventory, ItemVersion version, int count);
    void OnStageStart() override;
    void OnStageSkip() override { Complete(); }

private:
    void Check();

    Ref<ItemStack> m_targetLocation;
    Ref<BaseInventory> m_inventory;
    ItemVersion m_itemVersion = ItemVersion::None;
    int m_itemCount = 0;
};

// Put items onto a pile until it holds enough.
class TutorialPlaceItemStage : public TutorialStage {
public:
    static void Describe(Fields<TutorialPlaceItemStage>& f) { DescribeStage(f); }
    void OnStageLoad(ItemStack* pile, ItemVersion version, int count);
    void OnStageStart() override;
    void OnStageSkip() override { Complete(); }

protected:
    void Check();

    Ref<ItemStack> m_inventory; // the destination pile
    ItemVersion m_itemVersion = ItemVersion::None;
    int m_itemCount = 0;
};

// Load the truck standing at the dock when the stage starts.
class TutorialPlaceItemStageTruck : public TutorialPlaceItemStage {
public:
    static void Describe(Fields<TutorialPlaceItemStageTruck>& f) { DescribeStage(f); }
    void OnStageLoad(ShippingStation* station, ItemVersion version, int count);
    void OnStageStart() override;

private:
    Ref<ShippingStation> m_shippingStation;
};

} // namespace mq
