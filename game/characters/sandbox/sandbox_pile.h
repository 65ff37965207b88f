#pragma once
#include "engine/library/ref_codec.h"
#include "engine/scene/component.h"
#include "engine/scene/event.h"
#include "game/items/item.h"
#include "game/items/stack/item_stack.h"

namespace mq {

class InventoryController;

// For the sandbox level only: keeps a plain pile stocked with items and hands them, one every
// loop step, to the player standing in the pile's zone, as a station's pile would.
class SandboxPile : public Component {
    MQ_COMPONENT(SandboxPile)
public:
    Ref<ItemStack> pile;
    Ref<Item> itemTemplate;
    Ref<Node> spawnPoint; // where new items hop onto the pile from; they appear in place if none
    int keepCount = 12;   // the pile is topped up to this many
    float refillTime = 0.5f;
    static void Describe(Fields<SandboxPile>& f) {
        f.Add("pile", &SandboxPile::pile)
            .Add("itemTemplate", &SandboxPile::itemTemplate)
            .Add("spawnPoint", &SandboxPile::spawnPoint)
            .Add("keepCount", &SandboxPile::keepCount)
            .Add("refillTime", &SandboxPile::refillTime);
    }

    bool IsHandingOut() const { return m_Zone.IsRunning(); }

    void OnStart() override;

private:
    Routine RefillLoop();
    Routine ZoneLoop();
    // The player's carried pile in the zone, if the player is there.
    InventoryController* PlayerInside() const;

    RoutineHandle m_Zone;
    Subscription m_ZoneEnter;
};

} // namespace mq
