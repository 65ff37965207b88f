#pragma once
#include <functional>

#include "engine/library/ref_codec.h"
#include "engine/render/mesh_renderer.h"
#include "engine/routine/routine.h"
#include "game/buildings/building.h"
#include "game/characters/player/player_trigger.h"
#include "game/cinema/bins/trash_can_config.h"
#include "game/items/inventory/base_inventory.h"
#include "game/tasks/trash_dump.h"

namespace mq {

// A bin that takes anything a character carries and destroys it item by item: the player
// empties the pile on its back by standing still in the zone, workers through ThrowAwayLoop.
// Each item hops into the bin while it shrinks, then goes back to its pool. The lid opens as
// items go in, and the rim glows while a player carrying something stands in the zone.
class TrashCan : public Building, public ITrashDump {
    MQ_COMPONENT(TrashCan)
public:
    const TrashCanConfig* config = nullptr;
    Ref<PlayerTrigger> trigger;
    Ref<Node> interactionPoint; // where the items fly to
    Ref<Node> AIMovePoint;      // where workers stand; distances to the bin are taken from here
    Ref<Node> lid;              // optional; turns open about its own x axis
    Ref<MeshRenderer> rim;      // optional; glows
    static void Describe(Fields<TrashCan>& f) {
        f.Add("Config", &TrashCan::config);
        DescribeBuilding(f);
        f.Add("trigger", &TrashCan::trigger)
            .Add("interactionPoint", &TrashCan::interactionPoint)
            .Add("AIMovePoint", &TrashCan::AIMovePoint)
            .Add("lid", &TrashCan::lid)
            .Add("rim", &TrashCan::rim);
    }

    const BuildingConfig& Config() const override;
    const TrashCanConfig& BinConfig() const;
    bool StartBuilt() const override { return true; }
    // The bin is not saved: it exists from the start and never changes.
    int Queue() const override { return SaveFileQueue::Skip; }

    // Destroys the inventory's top item.
    void ThrowAway(BaseInventory& inventory);

    // ITrashDump
    glm::vec3 AIMovePosition() const override;
    // Empties the inventory item by item, TakeDelay apart with the first one TakeDelay after
    // the call, then calls onComplete. The caller runs it.
    Routine ThrowAwayLoop(Ref<BaseInventory> inventory, std::function<void()> onComplete) override;
    Component& DumpComponent() override { return *this; }

    bool IsTriggerRunning() const { return m_Take.IsRunning(); }
    bool IsLidOpen() const { return m_LidOpen; }
    bool IsGlowing() const { return m_Glowing; }

    void OnStart() override;
    void OnTick(float dt) override;

protected:
    void OnBuild() override;

private:
    Routine TakeLoop();
    // A player with something to throw away stands in the zone.
    bool IsOffered() const;
    void OpenLid(bool open);
    void Glow(bool glow);
    double Now() const;

    RoutineHandle m_Take;
    Subscription m_ZoneEnter;
    double m_LastThrowTime = -100;
    bool m_LidOpen = false;
    bool m_Glowing = false;
};

} // namespace mq
