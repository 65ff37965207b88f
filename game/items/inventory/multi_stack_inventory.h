#pragma once
#include <vector>

#include "engine/library/ref_codec.h"
#include "engine/scene/event.h"
#include "game/items/inventory/base_inventory.h"
#include "game/items/inventory/carrier.h"
#include "game/items/inventory/inventory_saves.h"
#include "game/items/inventory/item_version_stack.h"

namespace mq {

// A customer's two hands: element 0 of `stacks` is held in the left hand, element 1 in the
// right, each a stack of its own kind (popcorn in one, cola in the other).
class MultiStackInventory : public SavedInventory<MultiStackInventorySave> {
    MQ_COMPONENT(MultiStackInventory)
public:
    std::vector<Ref<ItemVersionStack>> stacks;
    mq::ItemVersion version = mq::ItemVersion::None; // kept, not consulted
    static void Describe(Fields<MultiStackInventory>& f) {
        f.Add("stacks", &MultiStackInventory::stacks).Add("Version", &MultiStackInventory::version);
    }

    // The first stack of that kind, or null.
    ItemVersionStack* GetVersionStack(mq::ItemVersion v) const;

    // The stack of that kind answers; without one, a point with no parent.
    ItemPoint GetTarget(mq::ItemVersion v) override;
    bool IsEmpty() const override { return ItemCount() == 0; }
    bool HasSpace() const override { return true; }
    int Space() const override { return ItemVersionStack::SPACE; }
    int ItemCount() const override;
    mq::ItemVersion Version() const override { return version; }
    void SetVersion(mq::ItemVersion v) override { version = v; }
    bool IsValidItem(mq::ItemVersion v) const override;
    bool CanTakeItem(mq::ItemVersion v) const override;
    // The first stack that takes the item's kind gets it.
    bool Give(Item& obj) override;
    // The top item of the first stack that holds any; null when both hands are empty.
    Item* Take(bool isTrash) override;
    // Hands are filled through their stacks.
    void Create(const Item&) override {}

    void LoadDefault() override;
    void LoadFromMemory(const MultiStackInventorySave& save) override;
    MultiStackInventorySave GetSaveFile() override;

    ICarrier* Character() const;

    void OnStart() override;

private:
    void FindCharacter();
    // Poses the hands to what they hold, then raises OnChange.
    void OnStackChange();
    ItemVersionStack* Hand(size_t index) const;

    Ref<Component> m_CharacterComponent;
    ICarrier* m_Character = nullptr;
    std::vector<Subscription> m_StackChanges;
};

} // namespace mq
