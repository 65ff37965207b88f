#pragma once
#include <memory>
#include <vector>

#include "engine/library/ref_codec.h"
#include "game/items/inventory/base_inventory.h"
#include "game/items/inventory/inventory_saves.h"
#include "game/items/inventory/pile_targets.h"
#include "game/rope/point_body.h"

namespace mq {

// A pile of one fixed kind without a capacity: a customer's hand (swaying on a body), or a
// plain column standing on a surface.
class ItemVersionStack : public SavedInventory<ItemVersionStackSave> {
    MQ_COMPONENT(ItemVersionStack)
public:
    static constexpr int SPACE = 32767;

    mq::ItemVersion version = mq::ItemVersion::Popcorn; // the only kind accepted
    Ref<PointBody> pointBody;                           // optional: without one, a plain column
    static void Describe(Fields<ItemVersionStack>& f) {
        f.Add("Version", &ItemVersionStack::version).Add("pointBody", &ItemVersionStack::pointBody);
    }

    ItemPoint GetTarget(mq::ItemVersion v) override;
    bool IsEmpty() const override { return m_Items.empty(); }
    bool HasSpace() const override { return true; }
    int Space() const override { return SPACE; }
    int ItemCount() const override { return static_cast<int>(m_Items.size()); }
    mq::ItemVersion Version() const override { return version; }
    void SetVersion(mq::ItemVersion v) override { version = v; }
    bool IsValidItem(mq::ItemVersion v) const override { return v == version; }
    bool CanTakeItem(mq::ItemVersion v) const override { return v == version; }
    // False, changing nothing, for an item of another kind.
    bool Give(Item& obj) override;
    // The top item; null, with an error, when the stack is empty.
    Item* Take(bool isTrash) override;
    void Create(const Item& itemTemplate) override;

    void LoadDefault() override {}
    void LoadFromMemory(const ItemVersionStackSave& save) override;
    ItemVersionStackSave GetSaveFile() override { return {ItemCount()}; }

    // The bottom item's grips; null when the stack is empty.
    Node* Left() const;
    Node* Right() const;
    Node* Center() const;
    const std::vector<Ref<Item>>& Items() const { return m_Items; }
    float CurrentSize() const { return m_CurrentSize; }

    void OnStart() override;
    void OnDestroy() override;

private:
    Item* Bottom() const;

    std::vector<Ref<Item>> m_Items; // bottom first
    std::unique_ptr<PileTargets> m_Targets;
    float m_CurrentSize = 0; // height of the plain column
};

} // namespace mq
