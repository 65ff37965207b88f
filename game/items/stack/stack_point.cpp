/*
 * Spawns an item under the spot's own node, changes its material while it lies there, and puts the
 * other material on when the item goes to an inventory. CreateItem replaces the remembered item
 * without testing for one, so callers choose a free spot first, as PointStack does.
 */
#include "game/items/stack/stack_point.h"

#include "game/core/pool/object_pool.h"
#include "game/items/inventory/base_inventory.h"

namespace mq {

MQ_REGISTER_COMPONENT(StackPoint);

void StackPoint::CreateItem(const Item& itemTemplate) {
    Item* item = ObjectPool::SpawnObject(itemTemplate, &GetNode());
    if (!item) return;
    item->GetTransform().SetLocalPosition(glm::vec3(0));
    item->GetTransform().SetLocalRotation(glm::identity<glm::quat>());
    MeshRenderer* renderer = item->GetNode().GetComponent<MeshRenderer>();
    // The renderer may sit on a child node; an item without one is still placed.
    if (!renderer) renderer = item->GetNode().GetComponentInChildren<MeshRenderer>(true);
    if (renderer) renderer->material = m_DefaultOutline;
    m_Item = item;
    m_Renderer = renderer;
}

bool StackPoint::SendItem(BaseInventory& inventory) {
    Item* item = m_Item.Get();
    if (!item) return false;
    const ItemPoint target = inventory.GetTarget(item->ItemVersion());
    item->GetNode().SetParent(target.Parent, true);
    item->Send(target.Offset, true);
    inventory.Give(*item);
    if (MeshRenderer* renderer = m_Renderer.Get()) renderer->material = m_Default;
    m_Item = nullptr;
    m_Renderer = nullptr;
    return true;
}

} // namespace mq
