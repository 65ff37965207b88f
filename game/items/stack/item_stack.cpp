/*
 * Keeps a last-in, first-out pile of items spread over slots. m_Items holds the order,
 * m_CurrentObject the slot for the next item and m_Heights the column height at each slot; Advance
 * and StepBack move the last two along with the list, so GetPosition gives the next free place.
 * Items enter through Give, PushItem or CreateObject and leave through Take, PopItem or
 * RemoveObject, while two routines repeat Take and Give on a timer. Load has to build the slots
 * before anything is placed.
 */
#include "game/items/stack/item_stack.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "game/core/pool/object_pool.h"
#include "game/items/stack/saved_items.h"
#include "game/items/use_item.h"

namespace mq {

MQ_REGISTER_COMPONENT(ItemStack);

namespace {
// A flight onto or off a pile ends upright in its new parent.
void LandUpright(Tween flight, Item& item) {
    // The callback holds a Ref because the item may be destroyed before it lands.
    flight.OnComplete([landed = Ref<Item>(&item)] {
        if (Item* i = landed.Get()) i->GetTransform().SetLocalRotation(glm::identity<glm::quat>());
    });
}

// amountToTake is the total the inventory should end up with, not the number to move: one that
// holds 3 and is asked for 5 gets 2 more. If an object is missing at the start, onComplete still
// runs; if one is lost during a wait, it does not.
Routine TakeFrom(Ref<ItemStack> pile, Ref<BaseInventory> inventory, int amountToTake,
                 std::function<void()> onComplete) {
    auto wantsMore = [&] { return inventory->ItemCount() < amountToTake && inventory->HasSpace(); };
    if (pile && inventory && wantsMore()) {
        do {
            co_await WaitSeconds{ItemStack::LOOP_TIME};
            // The pile or the inventory went with its object: nobody is left to tell.
            if (!pile || !inventory) co_return;
            // Someone else may have emptied the pile during the wait.
            if (pile->IsEmpty()) break;
            pile->Take(*inventory);
        } while (wantsMore());
    }
    if (onComplete) onComplete();
}

Routine GiveTo(Ref<ItemStack> pile, Ref<BaseInventory> inventory, std::function<void()> onComplete) {
    // Uses both Refs unchecked, so it may run only after they have been tested with no wait in
    // between.
    auto done = [&] { return inventory->IsEmpty() || !pile->HasSpace(); };
    if (pile && inventory && !done()) {
        do {
            co_await WaitSeconds{ItemStack::LOOP_TIME};
            if (!pile || !inventory) co_return;
            if (!pile->HasSpace()) break;
            pile->Give(*inventory);
        } while (!done());
    }
    if (onComplete) onComplete();
}
} // namespace

const ItemStackConfig& ItemStack::Config() const {
    static const StorageStackConfig defaults;
    const ItemStackConfig* config = ConfigRecord();
    return config ? *config : defaults;
}

bool ItemStack::IsTrash() const {
    // The bottom item speaks for the whole pile, and an empty pile is not trash.
    const Item* bottom = m_Items.empty() ? nullptr : m_Items.front().Get();
    return bottom && bottom->ItemVersion() == ItemVersion::Trash;
}

bool ItemStack::IsValidInventory(const BaseInventory& inventory) const {
    return inventory.Version() == Config().Version;
}

Node& ItemStack::Parent() const {
    Node* target = PointTarget.Get();
    return target ? *target : GetNode();
}

glm::vec3 ItemStack::GetPosition() const {
    if (m_Offsets.empty()) return glm::vec3(0);
    const size_t slot = static_cast<size_t>(m_CurrentObject);
    return m_Offsets[slot] + glm::vec3(0, m_Heights[slot], 0);
}

glm::vec3 ItemStack::stackUpPosition() const {
    const glm::vec3 p = GetTransform().Position();
    return {p.x, (m_Heights.empty() ? 0.0f : m_Heights[0]) + 2.0f, p.z};
}

bool ItemStack::Load() {
    // False on a repeated call tells an override to skip its own setup, so a zone is not hooked
    // again.
    if (m_Loaded) return false;
    m_Loaded = true;
    const ItemStackConfig* config = ConfigRecord();
    if (!config) Log::Error("ItemStack {} has no Config; it takes nothing", saveFileIdentifier);
    if (config && !config->StackLimitIsRandom) {
        StackLimit = config->StackLimit.Clone();
        StackLimit.SetLevel(0);
    }
    m_Offsets.clear();
    if (config && config->AutoPlacement) {
        m_Offsets = config->Offsets();
    } else {
        // A missing point still counts as a slot, at the origin.
        for (const Ref<Node>& point : points)
            m_Offsets.push_back(point ? point->GetTransform().LocalPosition() : glm::vec3(0));
    }
    if (m_Offsets.empty()) {
        Log::Error("ItemStack {} has no slots; its items stand in one column", saveFileIdentifier);
        // IncrementIndex divides by the number of slots, so there must be at least one.
        m_Offsets.emplace_back(0.0f);
    }
    m_Heights.assign(m_Offsets.size(), 0.0f);
    m_CurrentObject = 0;
    return true;
}

void ItemStack::SetStackSize(LeveledInt settings) {
    StackLimit = std::move(settings);
    StackLimit.SetLevel(0);
}

void ItemStack::IncrementIndex(int increment) {
    const int n = static_cast<int>(m_Offsets.size());
    // Adding n keeps the sum from going negative on a step back from slot 0: with 4 slots, (0 - 1
    // + 4) % 4 = 3.
    m_CurrentObject = (m_CurrentObject + increment + n) % n;
}

// With two slots and items 0.15 high, three items leave heights of 0.3 and 0.15 and slot 1 as the
// next.
void ItemStack::Advance(const Item& item) {
    m_Heights[static_cast<size_t>(m_CurrentObject)] += item.Config().VerticalSize;
    IncrementIndex(+1);
}

// The exact reverse of Advance: it moves first, then subtracts. In the example above it returns to
// slot 0 and lowers it to 0.15. The item must be the last one added, or the wrong column shrinks.
void ItemStack::StepBack(const Item& item) {
    IncrementIndex(-1);
    m_Heights[static_cast<size_t>(m_CurrentObject)] -= item.Config().VerticalSize;
}

// The parent is set first because the hop's end point is local to it. Call this before Advance,
// which moves GetPosition on to the next place.
void ItemStack::Place(Item& item) {
    item.GetNode().SetParent(&Parent(), true);
    LandUpright(item.Send(GetPosition(), true), item);
}

void ItemStack::Take(BaseInventory& inventory) {
    if (!m_Loaded) Load();
    if (IsEmpty()) {
        onStackIsEmptyError(*this, inventory);
        return;
    }
    if (!inventory.HasSpace()) {
        onInventoryFullError(*this, inventory);
        return;
    }
    // The bottom item's kind decides whether the inventory is served, though the top item is the
    // one that goes. A refusal here raises no event.
    Item* bottom = m_Items.front().Get();
    if (!bottom || !inventory.CanTakeItem(bottom->ItemVersion())) return;
    Item* item = m_Items.back().Get();
    if (!item) return;
    m_Items.pop_back();

    const ItemPoint target = inventory.GetTarget(item->ItemVersion());
    item->GetNode().SetParent(target.Parent, true);
    LandUpright(item->Send(target.Offset, true), *item);
    // Stepping back before Give makes GetPosition name the place the item has just left, so a
    // refused item can return there through Place and Advance.
    StepBack(*item);
    if (!inventory.Give(*item)) {
        // The inventory said it would take the item and then did not: the item comes back
        // rather than being left with nobody.
        Log::Error("ItemStack {}: an inventory refused the item it asked for; it goes back on the pile",
                   saveFileIdentifier);
        Place(*item);
        Advance(*item);
        m_Items.emplace_back(item);
        return;
    }
    onStackChange();
}

void ItemStack::Give(BaseInventory& inventory) {
    if (!m_Loaded) Load();
    if (!HasSpace()) {
        onStackFullError(*this, inventory);
        return;
    }
    if (inventory.IsEmpty()) {
        onInventoryIsEmptyError(*this, inventory);
        return;
    }
    if (!IsValidInventory(inventory)) return;
    Item* item = inventory.Take(false);
    if (!item) return;
    Place(*item);
    Advance(*item);
    m_Items.emplace_back(item);
    // Space was checked on entry, so being full now means this very item filled the pile.
    if (!HasSpace()) onStackFilled(*this, inventory);
    onStackChange();
}

Item* ItemStack::PopItem() {
    if (IsEmpty()) {
        Log::Error("ItemStack {} has no item to pop", saveFileIdentifier);
        return nullptr;
    }
    // The item stays under the pile's node where it stands; moving it or returning it to the pool
    // is up to the caller.
    Item* item = m_Items.back().Get();
    m_Items.pop_back();
    if (item) StepBack(*item);
    onStackChange();
    return item;
}

// Checks no capacity, unlike Give; a caller that cares must test HasSpace first.
Tween ItemStack::PushItem(Item& item) {
    if (!m_Loaded) Load();
    item.GetNode().SetParent(&Parent(), true);
    Tween flight = item.Send(GetPosition(), true);
    LandUpright(flight, item);
    Advance(item);
    m_Items.emplace_back(&item);
    onStackChange();
    return flight;
}

Tween ItemStack::PushItem(Item& item, glm::vec3 euler) {
    if (!m_Loaded) Load();
    item.GetNode().SetParent(&Parent(), true);
    Tween flight = item.Send(GetPosition(), euler, true);
    // The given orientation only shapes the turn in the air, since landing sets the local rotation
    // to identity.
    LandUpright(flight, item);
    Advance(item);
    m_Items.emplace_back(&item);
    return flight;
}

// Without a start point the item stands in its place at once; with one it appears there and hops
// over. Null means no room or no item from the pool.
Item* ItemStack::CreateObject(const Item& itemTemplate, Node* startPoint, bool spaceCheck) {
    if (spaceCheck && !HasSpace()) return nullptr;
    if (!m_Loaded) Load();
    Item* item = ObjectPool::SpawnObject(itemTemplate, &Parent());
    if (!item) return nullptr;
    Transform& t = item->GetTransform();
    if (!startPoint) {
        t.SetLocalPosition(GetPosition());
        t.SetLocalRotation(glm::identity<glm::quat>());
    } else {
        const Transform& start = startPoint->GetTransform();
        t.SetPositionAndRotation(start.Position(), start.Rotation());
        LandUpright(item->Send(GetPosition(), true), *item);
    }
    m_Items.emplace_back(item);
    Advance(*item);
    onStackChange();
    return item;
}

Item* ItemStack::RemoveObject() {
    if (IsEmpty()) return nullptr;
    Item* item = PopItem();
    // The returned item is already back in the pool, so the caller must not treat it as its own.
    if (item) ObjectPool::ReturnInPool(*item);
    return item;
}

void ItemStack::Each(const ItemDelegate& exec) {
    // Going by index and rereading the size lets exec add or remove items without invalidating the
    // walk.
    for (size_t i = 0; i < m_Items.size(); ++i)
        if (Item* item = m_Items[i].Get()) exec(*item);
}

void ItemStack::ResetStack() {
    std::vector<Ref<Item>> items;
    // The list is emptied first, so code that runs while items go back to the pool finds no items
    // in the pile.
    items.swap(m_Items);
    for (const Ref<Item>& ref : items)
        if (Item* item = ref.Get()) ObjectPool::ReturnInPool(*item);
    m_CurrentObject = 0;
    std::fill(m_Heights.begin(), m_Heights.end(), 0.0f);
}

// onStackChange is not among the events cleared.
void ItemStack::ResetEvents() {
    onStackFilled.Clear();
    onStackIsEmptyError.Clear();
    onStackFullError.Clear();
    onInventoryFullError.Clear();
    onInventoryIsEmptyError.Clear();
}

void ItemStack::SwapAllWithGarbage() {
    std::vector<Item*> popped; // top first
    // The whole pile is popped before any trash is made, since trash added during this loop would
    // be popped too.
    while (!IsEmpty())
        popped.push_back(PopItem());
    // Goes from the bottom up, so the trash takes the slots in the order the used items had. Items
    // that are not UseItems go back to the pool and leave nothing.
    for (auto it = popped.rbegin(); it != popped.rend(); ++it) {
        Item* item = *it;
        if (!item) continue;
        if (auto* used = dynamic_cast<UseItem*>(item)) {
            const UseItemConfig* config = used->UseConfig();
            if (const Trash* trash = config ? config->TrashTemplate.Get() : nullptr)
                CreateObject(*trash, nullptr, true);
            else
                Log::Error("ItemStack {}: {} has no trash template; it leaves no trash", saveFileIdentifier,
                           item->GetNode().Name());
        }
        ObjectPool::ReturnInPool(*item);
    }
}

Routine ItemStack::TakeFromLoop(int amountToTake, BaseInventory& inventory,
                                std::function<void()> onComplete) {
    // The routine gets Refs instead of running as a member, because the pile or the inventory may
    // be destroyed while it waits.
    return TakeFrom(this, &inventory, amountToTake, std::move(onComplete));
}

Routine ItemStack::GiveToLoop(BaseInventory& inventory, std::function<void()> onComplete) {
    return GiveTo(this, &inventory, std::move(onComplete));
}

void ItemStack::LoadDefault() {
    Load();
}

void ItemStack::LoadFromMemory(const ItemStackSave& save) {
    Load();
    if (save.Amount == 0) return;
    const int count = TrustedItemCount(save.Amount, MAX_LOADED_ITEMS, saveFileIdentifier);
    if (count == 0) return;
    const Item* itemTemplate = SavedTemplate(save.ItemType);
    if (!itemTemplate) return;
    // Stations raise their piles' capacity when they load, after the piles; a count above the
    // capacity at level 0 is checked against the capacity in force on the first frame.
    if (!Config().StackLimitIsRandom && StackLimit.Value() >= 0 && count > StackLimit.Value())
        m_CheckLoadedCount = true;
    // Capacity is ignored here and the items appear without a flight; OnStart removes any surplus.
    for (int i = 0; i < count; ++i)
        CreateObject(*itemTemplate, nullptr, false);
}

const Item* ItemStack::SavedTemplate(int itemType) const {
    return SavedItemTemplate(itemType, saveFileIdentifier);
}

bool ItemStack::ListenToZone(std::function<void(InventoryController&)> enter) {
    InvTrigger* zone = Trigger.Get();
    if (!zone) {
        Log::Error("{} {} has no zone; nobody is served there", Type().name, saveFileIdentifier);
        return false;
    }
    // The token can hold one subscription, so the former handler is removed before its token is
    // overwritten.
    if (m_EnterToken) zone->onEnter.Unsubscribe(m_EnterToken);
    m_EnterToken = zone->onEnter.Subscribe(std::move(enter));
    return true;
}

void ItemStack::OnDestroy() {
    // The zone may be destroyed before the pile, so it is looked up again; a handler left behind
    // could call into a dead pile.
    if (InvTrigger* zone = Trigger.Get(); zone && m_EnterToken) zone->onEnter.Unsubscribe(m_EnterToken);
    m_EnterToken = 0;
}

ItemStackSave ItemStack::GetSaveFile() {
    ItemStackSave save;
    // One kind is saved for the whole pile, that of the bottom item. An empty pile, or one that
    // does not save its contents, gives a default record.
    const Item* bottom = m_Items.empty() ? nullptr : m_Items.front().Get();
    if (bottom && SaveItemContents) {
        save.ItemType = static_cast<int>(bottom->ItemVersion());
        save.Amount = ItemCount();
    }
    return save;
}

void ItemStack::TrimToCapacity() {
    const int limit = StackLimit.Value();
    // A negative limit means no limit.
    if (limit < 0 || ItemCount() <= limit) return;
    Log::Error("ItemStack {}: the saved {} items are more than its capacity of {}; the rest are dropped",
               saveFileIdentifier, ItemCount(), limit);
    // Drops from the top. With 12 items and a limit of 8, four go; had the limit been raised to 16
    // by the first frame, all would stay.
    while (ItemCount() > limit)
        RemoveObject();
}

void ItemStack::OnStart() {
    if (m_CheckLoadedCount) {
        m_CheckLoadedCount = false;
        TrimToCapacity();
    }
}

void ItemStack::OnEnable() {
    // The zone is switched along with the pile.
    if (InvTrigger* zone = Trigger.Get()) zone->SetEnabled(true);
}

void ItemStack::OnDisable() {
    if (InvTrigger* zone = Trigger.Get()) zone->SetEnabled(false);
}

} // namespace mq
