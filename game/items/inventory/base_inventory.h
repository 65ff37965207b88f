#pragma once
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/scene/component.h"
#include "engine/scene/event.h"
#include "game/core/save/saved_object.h"
#include "game/items/inventory/item_point.h"
#include "game/items/item_version.h"

namespace mq {

class Item;

// Whatever a character carries, as the piles, counters, bins and tasks see it. Every inventory
// is last in, first out. Inventories are saved inside their owners' records, never on their own.
class BaseInventory : public Component, public ISavedObject {
public:
    // Where an item of this kind lands when it joins the inventory.
    virtual ItemPoint GetTarget(mq::ItemVersion version) = 0;
    virtual bool IsEmpty() const = 0;
    virtual bool HasSpace() const = 0;
    virtual int Space() const = 0;
    virtual int ItemCount() const = 0;
    virtual mq::ItemVersion Version() const = 0;
    virtual void SetVersion(mq::ItemVersion version) = 0;
    // Whether it carries this kind now.
    virtual bool IsValidItem(mq::ItemVersion version) const = 0;
    // Whether it would accept one more item of this kind.
    virtual bool CanTakeItem(mq::ItemVersion version) const = 0;
    // Adds an item the caller has already sent flying toward GetTarget; false if refused.
    virtual bool Give(Item& obj) = 0;
    // Removes and returns the top item; the caller moves it. `isTrash` only changes the sound.
    virtual Item* Take(bool isTrash) = 0;
    // Spawns an item from a template straight into the inventory (restoring a save).
    virtual void Create(const Item& itemTemplate) = 0;

    // Raised after every change of contents.
    Event<> OnChange;

    int Queue() const override { return SaveFileQueue::Skip; }
    std::string SaveFileIdentifier() const override { return {}; }
};

// An inventory saved as one record type.
template <class TSave>
using SavedInventory = SavedObject<TSave, BaseInventory>;

} // namespace mq
