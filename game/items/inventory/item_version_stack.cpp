/*
 * Keeps items of one kind as a last-in, first-out list and works out where the next one lands: at
 * the body's next point, or without a body at the running height m_CurrentSize. A giver reads
 * GetTarget before Give, because Give already counts the item in. Loading builds its items through
 * Create, and Give, Take and Create each end a change by raising OnChange.
 */
#include "game/items/inventory/item_version_stack.h"

#include "engine/core/log.h"
#include "game/core/pool/object_pool.h"
#include "game/items/stack/saved_items.h"
#include "game/level/game.h"

namespace mq {

MQ_REGISTER_COMPONENT(ItemVersionStack);

// Give and Take work at the other end of the list, so the grips below stay on the same item until
// the stack empties.
Item* ItemVersionStack::Bottom() const {
    return m_Items.empty() ? nullptr : m_Items.front().Get();
}

Node* ItemVersionStack::Left() const {
    Item* bottom = Bottom();
    return bottom ? bottom->LeftTarget.Get() : nullptr;
}

Node* ItemVersionStack::Right() const {
    Item* bottom = Bottom();
    return bottom ? bottom->RightTarget.Get() : nullptr;
}

Node* ItemVersionStack::Center() const {
    Item* bottom = Bottom();
    return bottom ? bottom->CentralTarget.Get() : nullptr;
}

ItemPoint ItemVersionStack::GetTarget(ItemVersion) {
    ItemPoint point;
    point.Parent = &GetNode();
    if (PointBody* body = pointBody.Get()) {
        const OffsetPoint next = body->CalculateNextPoint();
        point.Offset = next.Position;
        point.Rotation = next.Rotation;
    } else {
        point.Offset = glm::vec3(0, m_CurrentSize, 0);
        point.Rotation = glm::identity<glm::quat>();
    }
    return point;
}

bool ItemVersionStack::Give(Item& obj) {
    if (obj.ItemVersion() != version) return false;
    m_Items.emplace_back(&obj);
    if (PointBody* body = pointBody.Get()) {
        body->SetReferenceDistance(obj.Config().IKOffset);
        body->RecalculateLength();
    } else {
        // Raises the landing point for the next item: with items 0.2 high, the first lands at 0,
        // the second at 0.2, the third at 0.4.
        m_CurrentSize += obj.Config().VerticalSize;
    }
    OnChange();
    return true;
}

Item* ItemVersionStack::Take(bool) {
    if (IsEmpty()) {
        Log::Error("ItemVersionStack {} has no item to hand out", GetNode().Name());
        return nullptr;
    }
    Item* item = m_Items.back().Get();
    m_Items.pop_back();
    // Only the top item leaves, so taking off its height restores the column as it stood before
    // that item came.
    if (PointBody* body = pointBody.Get())
        body->RecalculateLength();
    else if (item)
        m_CurrentSize -= item->Config().VerticalSize;
    OnChange();
    return item;
}

void ItemVersionStack::Create(const Item& itemTemplate) {
    Item* item = ObjectPool::SpawnObject(itemTemplate, &GetNode());
    if (!item) return;
    if (PointBody* body = pointBody.Get()) {
        body->SetReferenceDistance(item->Config().IKOffset);
        body->RecalculateLength();
    } else {
        item->GetTransform().SetLocalPosition(glm::vec3(0, m_CurrentSize, 0));
        item->GetTransform().SetLocalRotation(glm::identity<glm::quat>());
        m_CurrentSize += item->Config().VerticalSize;
    }
    m_Items.emplace_back(item);
    OnChange();
}

void ItemVersionStack::LoadFromMemory(const ItemVersionStackSave& save) {
    if (save.Amount == 0) return;
    const std::string owner = "The " + std::string(EnumName(version)) + " stack of " + GetNode().Name();
    const int count = TrustedItemCount(save.Amount, MAX_LOADED_ITEMS, owner);
    if (count == 0) return;
    const Item* itemTemplate = SavedItemTemplate(static_cast<int>(version), owner);
    if (!itemTemplate) return;
    // Adds to the items already held, and raises OnChange once for each item spawned.
    for (int i = 0; i < count; ++i)
        Create(*itemTemplate);
}

void ItemVersionStack::OnStart() {
    PointBody* body = pointBody.Get();
    if (!body) return;
    m_Targets = HangOnBody(m_Items, *body, "the stack of " + GetNode().Name());
}

void ItemVersionStack::OnDestroy() {
    // Must run while m_Items still exists, since the body reads that list through m_Targets. A
    // plain column has neither body nor targets, and nothing happens.
    UnhangFromBody(pointBody.Get(), m_Targets);
}

} // namespace mq
