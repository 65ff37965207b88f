#pragma once
#include <memory>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"
#include "game/items/item.h"

namespace mq {

class BaseInventory;

// One fixed spot where a single piece of litter can lie, for instance beside a seat. An item
// lying here shows the outline material; picked up, it gets the carried look back.
class StackPoint : public Component {
    MQ_COMPONENT(StackPoint)
public:
    std::shared_ptr<Material> m_Default;        // the look of a carried item
    std::shared_ptr<Material> m_DefaultOutline; // the look of an item lying on the spot
    static void Describe(Fields<StackPoint>& f) {
        f.Add("m_Default", &StackPoint::m_Default).Add("m_DefaultOutline", &StackPoint::m_DefaultOutline);
    }

    bool IsFull() const { return static_cast<bool>(m_Item); }
    Item* HeldItem() const { return m_Item.Get(); }
    // Spawns an item onto the spot, whatever lies there already.
    void CreateItem(const Item& itemTemplate);
    // Hands the item to the inventory with a hop; false when the spot is empty.
    bool SendItem(BaseInventory& inventory);

private:
    Ref<Item> m_Item;
    Ref<MeshRenderer> m_Renderer; // the item's renderer that shows the outline
};

} // namespace mq
