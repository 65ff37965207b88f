#pragma once
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/event.h"
#include "engine/tween/tween.h"
#include "game/core/save/saved_object.h"
#include "game/economy/leveled_value.h"
#include "game/items/inventory/base_inventory.h"
#include "game/items/inventory/inv_trigger.h"
#include "game/items/item.h"
#include "game/items/stack/item_stack_config.h"
#include "game/items/stack/item_stack_save.h"
#include "game/items/stack/storage_stack_config.h"

namespace mq {

// A pile of items on the floor or on a station. Items are kept bottom first and dealt to the
// pile's slots in turn, so the pile grows one layer at a time; removal is strictly last in,
// first out. Transfers to and from an inventory move one item at a time with a hop; the side
// that receives an item counts it as soon as it takes off.
class ItemStack : public Component, public SavedObject<ItemStackSave> {
    MQ_COMPONENT(ItemStack)
public:
    using ItemDelegate = std::function<void(Item&)>;
    using StackEvent = Event<ItemStack&, BaseInventory&>;

    // Seconds between the steps of the paced take and give loops.
    static constexpr float LOOP_TIME = 0.1f;

    Ref<InvTrigger> Trigger;                      // the pile's interaction zone, if it has one
    Ref<Node> PointTarget;                        // parent of the items (the pile's own object if none)
    Ref<Node> AIMoveTarget;                       // where a worker walks to use the pile
    bool SaveItemContents = true;                 // whether the contents go into the save record
    std::vector<Ref<Node>> points;                // slot markers, when the config does not use a grid
    int queue = SaveFileQueue::Run;               // save order
    std::string saveFileIdentifier = "ItemStack"; // every saved pile needs its own

    template <class Self>
    static void DescribeItemStack(Fields<Self>& f) {
        f.Add("Trigger", &ItemStack::Trigger)
            .Add("PointTarget", &ItemStack::PointTarget)
            .Add("AIMoveTarget", &ItemStack::AIMoveTarget)
            .Add("SaveItemContents", &ItemStack::SaveItemContents)
            .Add("points", &ItemStack::points)
            .Add("queue", &ItemStack::queue)
            .Add("SaveFileIdentifier", &ItemStack::saveFileIdentifier);
    }
    // The fields of a pile with a storage record: plain piles and input piles.
    template <class Self>
    static void DescribeStoragePile(Fields<Self>& f) {
        f.Add("Config", &ItemStack::m_Config);
        DescribeItemStack(f);
    }
    static void Describe(Fields<ItemStack>& f) { DescribeStoragePile(f); }

    // The capacity in force; owners raise its level as their station levels up.
    LeveledInt StackLimit;

    StackEvent onStackFilled;           // a give from an inventory used up the last free place
    StackEvent onStackIsEmptyError;     // a take was asked of an empty pile
    StackEvent onStackFullError;        // a give was asked of a full pile
    StackEvent onInventoryFullError;    // a take was asked by a full inventory
    StackEvent onInventoryIsEmptyError; // a give was asked by an empty inventory
    Event<> onStackChange;              // the contents changed

    // The authored record. Kinds of pile with a richer record keep their own.
    virtual const ItemStackConfig* ConfigRecord() const { return m_Config; }
    const ItemStackConfig& Config() const;

    int ItemCount() const { return static_cast<int>(m_Items.size()); }
    bool IsEmpty() const { return m_Items.empty(); }
    int Space() const { return StackLimit.Value() - ItemCount(); }
    bool HasSpace() const { return StackLimit.Value() < 0 || ItemCount() < StackLimit.Value(); }
    bool IsTrash() const;
    bool IsValidInventory(const BaseInventory& inventory) const;
    bool IsLoaded() const { return m_Loaded; }
    const std::vector<Ref<Item>>& Items() const { return m_Items; }
    // Where the next item lands, local to the item parent.
    glm::vec3 GetPosition() const;
    // A point above the pile for an indicator.
    glm::vec3 stackUpPosition() const;
    int CurrentSlot() const { return m_CurrentObject; }
    size_t SlotCount() const { return m_Offsets.size(); }

    // First-time set-up: capacity and slots. False when it was done already.
    virtual bool Load();
    // The owner's capacity, at level 0.
    void SetStackSize(LeveledInt settings);

    // The top item to the inventory.
    void Take(BaseInventory& inventory);
    // The inventory's top item onto the pile.
    void Give(BaseInventory& inventory);
    // Detaches the top item without moving it; the caller owns it. Null when the pile is empty.
    Item* PopItem();
    // Puts an item on the pile with a hop, whatever the capacity, and returns the hop.
    Tween PushItem(Item& item);
    // The same with a turning hop to `euler`; raises no change event.
    Tween PushItem(Item& item, glm::vec3 euler);
    // Spawns an item onto the pile: in place, or hopping from `startPoint`. Null when
    // `spaceCheck` finds the pile full.
    Item* CreateObject(const Item& itemTemplate, Node* startPoint, bool spaceCheck);
    // Pops the top item and returns it to its pool.
    Item* RemoveObject();
    void Each(const ItemDelegate& exec);
    // Every item back to its pool and the layout cleared; no event.
    void ResetStack();
    // Drops the subscribers of onStackFilled and the four error events.
    void ResetEvents();
    // Replaces the pile by trash: each item that turns into trash leaves its trash in its slot;
    // the others disappear.
    void SwapAllWithGarbage();

    // Step routines, returned unstarted: the caller starts them on a component of its own.
    // One item moves every LOOP_TIME seconds, the first LOOP_TIME after the start.
    // Until the inventory holds `amountToTake` items or is full, or the pile is found empty.
    Routine TakeFromLoop(int amountToTake, BaseInventory& inventory, std::function<void()> onComplete);
    // Until the inventory is empty or the pile is full.
    Routine GiveToLoop(BaseInventory& inventory, std::function<void()> onComplete);

    // Saving.
    int Queue() const override { return queue; }
    std::string SaveFileIdentifier() const override { return saveFileIdentifier; }
    void LoadDefault() override;
    void LoadFromMemory(const ItemStackSave& save) override;
    ItemStackSave GetSaveFile() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnDestroy() override;

protected:
    // The template a saved kind number is restored from; null (with an error) if none.
    virtual const Item* SavedTemplate(int itemType) const;
    // Calls `enter` whenever an inventory enters the pile's zone. False, with an error naming
    // the pile, when it has no zone.
    bool ListenToZone(std::function<void(InventoryController&)> enter);
    Node& Parent() const;

private:
    // Re-parents the item to the pile and starts its hop to the next slot.
    void Place(Item& item);
    void Advance(const Item& item);
    void StepBack(const Item& item);
    void IncrementIndex(int increment);
    void TrimToCapacity();

    const StorageStackConfig* m_Config = nullptr;
    std::vector<Ref<Item>> m_Items;
    std::vector<glm::vec3> m_Offsets;
    std::vector<float> m_Heights;
    int m_CurrentObject = 0;
    bool m_Loaded = false;
    bool m_CheckLoadedCount = false; // a loaded count above the capacity at level 0, checked on start
    EventToken m_EnterToken = 0;
};

} // namespace mq
