/*
 * Presents several one-kind stacks as a single inventory by passing requests on to them in list
 * order. GetTarget and Give both settle on the first stack of the item's kind, so an item flies to
 * the hand that then receives it. From OnStart on, a change in a stack comes back through its
 * OnChange to OnStackChange, which poses the character before this inventory's own listeners hear
 * of it.
 */
#include "game/items/inventory/multi_stack_inventory.h"

#include "engine/core/log.h"

namespace mq {

MQ_REGISTER_COMPONENT(MultiStackInventory);

void MultiStackInventory::FindCharacter() {
    m_Character = GetNode().GetComponentInParent<ICarrier>();
    // The interface pointer cannot tell when its object is gone, so a Ref to the same object as a
    // Component is kept beside it, and Character() tests that Ref before handing the pointer out.
    m_CharacterComponent = dynamic_cast<Component*>(m_Character);
}

ICarrier* MultiStackInventory::Character() const {
    return m_CharacterComponent ? m_Character : nullptr;
}

ItemVersionStack* MultiStackInventory::Hand(size_t index) const {
    // A null element keeps its place, so element 1 stays the right hand even when element 0 is
    // missing.
    return index < stacks.size() ? stacks[index].Get() : nullptr;
}

ItemVersionStack* MultiStackInventory::GetVersionStack(ItemVersion v) const {
    for (const Ref<ItemVersionStack>& ref : stacks)
        if (ItemVersionStack* stack = ref.Get(); stack && stack->Version() == v) return stack;
    return nullptr;
}

ItemPoint MultiStackInventory::GetTarget(ItemVersion v) {
    ItemVersionStack* stack = GetVersionStack(v);
    return stack ? stack->GetTarget(v) : ItemPoint{};
}

int MultiStackInventory::ItemCount() const {
    int count = 0;
    for (const Ref<ItemVersionStack>& ref : stacks)
        if (const ItemVersionStack* stack = ref.Get()) count += stack->ItemCount();
    return count;
}

bool MultiStackInventory::IsValidItem(ItemVersion v) const {
    for (const Ref<ItemVersionStack>& ref : stacks)
        if (const ItemVersionStack* stack = ref.Get(); stack && stack->IsValidItem(v)) return true;
    return false;
}

bool MultiStackInventory::CanTakeItem(ItemVersion v) const {
    for (const Ref<ItemVersionStack>& ref : stacks)
        if (const ItemVersionStack* stack = ref.Get(); stack && stack->CanTakeItem(v)) return true;
    return false;
}

bool MultiStackInventory::Give(Item& obj) {
    // One item goes to one hand, even if two hands hold the same kind.
    for (const Ref<ItemVersionStack>& ref : stacks)
        if (ItemVersionStack* stack = ref.Get(); stack && stack->Give(obj)) return true;
    return false;
}

Item* MultiStackInventory::Take(bool) {
    // With two popcorn in the first stack and one cola in the second, successive calls return
    // popcorn, popcorn, cola, then null. Empty stacks are passed over, so the error they log for
    // an empty take does not appear.
    for (const Ref<ItemVersionStack>& ref : stacks)
        if (ItemVersionStack* stack = ref.Get(); stack && !stack->IsEmpty()) return stack->Take(false);
    return nullptr;
}

void MultiStackInventory::OnStackChange() {
    if (ICarrier* carrier = Character()) {
        ItemVersionStack* left = Hand(0);
        ItemVersionStack* right = Hand(1);
        const bool holdsLeft = left && !left->IsEmpty();
        const bool holdsRight = right && !right->IsEmpty();
        // An empty hand passes null: with no popcorn on the left and two cola on the right, the
        // arguments are true, null and the bottom cola's central target.
        carrier->ToggleCarry(holdsLeft || holdsRight, holdsLeft ? left->Center() : nullptr,
                             holdsRight ? right->Center() : nullptr);
    }
    OnChange();
}

void MultiStackInventory::LoadDefault() {
    FindCharacter();
    for (const Ref<ItemVersionStack>& ref : stacks)
        if (ItemVersionStack* stack = ref.Get()) stack->LoadDefault();
}

void MultiStackInventory::LoadFromMemory(const MultiStackInventorySave& save) {
    FindCharacter();
    for (const Ref<ItemVersionStack>& ref : stacks) {
        ItemVersionStack* stack = ref.Get();
        if (!stack) continue;
        // Matching by kind name rather than by position lets a save still fit after the stacks are
        // reordered.
        if (const ItemVersionStackSave* hand = save.SaveStacks.Find(EnumName(stack->Version())))
            stack->LoadFromMemory(*hand);
        else
            stack->LoadDefault();
    }
}

MultiStackInventorySave MultiStackInventory::GetSaveFile() {
    MultiStackInventorySave save;
    for (const Ref<ItemVersionStack>& ref : stacks) {
        ItemVersionStack* stack = ref.Get();
        if (!stack) continue;
        const std::string_view name = EnumName(stack->Version());
        if (!save.SaveStacks.Add(std::string(name), stack->GetSaveFile()))
            Log::Error("The hands of {} hold two stacks of {}; only the first is saved", GetNode().Name(),
                       name);
    }
    return save;
}

void MultiStackInventory::OnStart() {
    if (!m_CharacterComponent) FindCharacter();
    for (const Ref<ItemVersionStack>& ref : stacks)
        if (ItemVersionStack* stack = ref.Get())
            m_StackChanges.emplace_back(stack->OnChange.Subscribe([this] { OnStackChange(); }));
    // Items loaded before the subscriptions above could not reach OnStackChange, so the hands are
    // posed once here.
    OnStackChange();
}

} // namespace mq
