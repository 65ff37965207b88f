#pragma once
#include <memory>
#include <vector>

#include "engine/library/ref_codec.h"
#include "game/items/inventory/base_inventory.h"
#include "game/items/inventory/carrier.h"
#include "game/items/inventory/inventory_saves.h"
#include "game/items/inventory/pile_targets.h"
#include "game/presentation/sound/sound_type.h"
#include "game/rope/point_body.h"

namespace mq {

// The carried pile of the player and of every worker: one kind of item at a time, as many as
// the character's capacity allows, swaying on the pile's body. Trigger zones of the piles find
// characters by this component, so it sits on the character's root object.
class InventoryController : public SavedInventory<InventorySave> {
    MQ_COMPONENT(InventoryController)
public:
    Ref<PointBody> pointBody; // the swaying column the items hang on
    static void Describe(Fields<InventoryController>& f) {
        f.Add("pointBody", &InventoryController::pointBody);
    }

    ItemPoint GetTarget(mq::ItemVersion version) override;
    bool IsEmpty() const override { return m_Items.empty(); }
    // The character's capacity, truncated, minus the items carried.
    int Space() const override;
    bool HasSpace() const override { return Space() > 0; }
    int ItemCount() const override { return static_cast<int>(m_Items.size()); }
    // The kind carried: set by the first item, kept after the pile empties.
    mq::ItemVersion Version() const override { return m_Version; }
    void SetVersion(mq::ItemVersion version) override { m_Version = version; }
    bool IsValidItem(mq::ItemVersion version) const override;
    // Any kind while empty, then only the kind carried; and only while there is room.
    bool CanTakeItem(mq::ItemVersion version) const override;
    // Appends without checking kind or room (callers ask CanTakeItem first); always true. The
    // player's pile vibrates and sounds a rising pickup series.
    bool Give(Item& obj) override;
    // The top item; null, with an error, when the pile is empty. The player's pile vibrates and
    // sounds a rising series; `isTrash` makes it the trash drop sound whatever the item.
    Item* Take(bool isTrash) override;
    // Straight into the pile, silently (a restored save).
    void Create(const Item& itemTemplate) override;

    void LoadDefault() override;
    void LoadFromMemory(const InventorySave& save) override;
    InventorySave GetSaveFile() override;

    const std::vector<Ref<Item>>& Items() const { return m_Items; }
    // The character carrying this inventory; null if there is none.
    ICarrier* Character() const;

    void OnStart() override;
    void OnDestroy() override;

private:
    void FindCharacter();
    bool CarriedByPlayer() const;
    void Vibrate();
    // One step of the rising series of `type` (none: silence), at the inventory.
    void PlayTransferSound(SoundType type, int max);
    // The first item of a pile: its kind, the hands' grips and the spacing along the body.
    void BeginPile(Item& first);
    Node& ItemParent() const;
    float ColumnHeight() const;

    std::vector<Ref<Item>> m_Items; // bottom first; the body follows this very list
    std::unique_ptr<PileTargets> m_Targets;
    mq::ItemVersion m_Version = mq::ItemVersion::None;
    Ref<Component> m_CharacterComponent;
    ICarrier* m_Character = nullptr;
};

} // namespace mq
