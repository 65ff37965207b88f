#pragma once
#include <vector>

#include "engine/library/ref_codec.h"
#include "engine/scene/event.h"
#include "game/characters/movement/path_follower.h"
#include "game/cinema/shipping/shipping_saves.h"
#include "game/cinema/shipping/shipping_truck_config.h"
#include "game/core/pool/pooled_object.h"
#include "game/core/save/saved_object.h"
#include "game/items/stack/storage_stack.h"
#include "game/presentation/doors/door.h"
#include "game/tasks/task_submitter.h"

namespace mq {

class ShippingStation;
class SimplePath;

// A delivery truck: it backs in along the dock's in-path, opens its doors and takes a drawn
// number of boxes; once full it pays for them onto the packing counter's cash pile, waits,
// closes its doors and drives off along the out-path back into its pool. The station saves
// its trucks inside its own record.
class ShippingTruck : public PooledObject, public SavedObject<ShippingTruckSave> {
    MQ_COMPONENT(ShippingTruck)
public:
    static constexpr std::string_view POOL_NAME = "__ShippingTruck";
    static constexpr int SIZE_ONE_UNTIL_STAGE = 15; // the tutorial's trucks take one box before

    const ShippingTruckConfig* config = nullptr;
    Ref<Node> resourcePoint; // where the payment's cash appears
    std::vector<Ref<Door>> truckDoors;
    Ref<StorageStack> Storage; // the cargo, on only while docked and not yet full
    Ref<Node> visual;          // the body, turned round while backing in
    Ref<PathFollower> Controller;
    Ref<TaskSubmitter> submitter; // the workers' box run, offered while it is docked
    static void Describe(Fields<ShippingTruck>& f) {
        f.Add("Config", &ShippingTruck::config)
            .Add("resourcePoint", &ShippingTruck::resourcePoint)
            .Add("truckDoors", &ShippingTruck::truckDoors)
            .Add("Storage", &ShippingTruck::Storage)
            .Add("visual", &ShippingTruck::visual)
            .Add("Controller", &ShippingTruck::Controller)
            .Add("submitter", &ShippingTruck::submitter);
    }

    Event<> onTruckLeave; // the doors closed after payment
    Event<> onSpawn;
    Event<> onArrive;  // the doors opened at the dock
    Event<> onDeSpawn; // it starts driving off, and again when it is back in the pool

    int stackSize = 0;

    const ShippingTruckConfig& Config() const;
    // Full: paying, waiting or driving off.
    bool HasLeft() const { return Storage && !Storage->HasSpace(); }
    bool IsDocked() const { return m_Docked; }
    bool HasPaid() const { return m_Paid; }

    void GenerateStackSize();
    void SendStackSize();
    // Turns the body (and the truck) half round.
    void InvertVisual();
    void MoveToTarget(bool fromCurrent);
    void Leave(bool fromCurrent);
    void OnFill();

    std::string PoolingName() const override { return std::string(POOL_NAME); }
    void OnPoolSpawn() override;
    void OnPoolReturn() override;

    int Queue() const override { return SaveFileQueue::Skip; }
    std::string SaveFileIdentifier() const override { return {}; }
    // A fresh truck at the start of the in-path.
    void LoadDefault() override;
    void LoadFromMemory(const ShippingTruckSave& save) override;
    ShippingTruckSave GetSaveFile() override;

private:
    ShippingStation* Station() const;
    const SimplePath* InPath() const;
    const SimplePath* OutPath() const;
    void SetCargoOn(bool on);
    void SetDoors(bool open);
    Tween OpenDoors();
    Tween CloseDoors();
    void Arrived();
    void ListenToCargo();

    bool m_Docked = false;
    bool m_OnOutPath = false; // driving off: its place is measured along the out-path
    bool m_Paid = false;
    Subscription m_Filled;
    RoutineHandle m_Payment;
    DelayedCall m_Wait;
};

} // namespace mq
