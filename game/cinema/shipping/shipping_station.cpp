/*
 * Keeps trucks coming to the dock, one after another. SpawnTruck makes a truck current and
 * FollowCurrent listens for its leaving; OnLeave then times the next SpawnTruck, which closes the
 * loop. The first truck waits until the counter is built, and loading either picks the loop up
 * from the saved current truck or starts it with a fresh one.
 */
#include "game/cinema/shipping/shipping_station.h"

#include <cmath>

#include "engine/core/log.h"
#include "game/core/pool/object_pool.h"

namespace mq {

MQ_REGISTER_COMPONENT(ShippingStation);

namespace {
// The road holds the truck at the dock and at most one more driving off.
constexpr size_t MAX_TRUCKS_ON_ROAD = 2;

// Why a saved truck cannot be restored as written; empty when it can.
std::string Damage(const ShippingTruckSave& save) {
    if (save.stackSize < 0) return fmt::format("a cargo size of {}", save.stackSize);
    // Five boxes for a cargo size of 4 are refused, while four of 4 pass and count as a full
    // truck.
    if (save.StorageSave.Amount < 0 || save.StorageSave.Amount > save.stackSize)
        return fmt::format("{} boxes for a cargo size of {}", save.StorageSave.Amount, save.stackSize);
    // NaN would slip through both range comparisons, so it needs the finite check.
    if (!std::isfinite(save.Position) || save.Position < 0 || save.Position > 1)
        return fmt::format("a position of {} along its path", save.Position);
    return {};
}
} // namespace

ShippingTruck* ShippingStation::Spawn() {
    if (!truckTemplate) {
        Log::Error("ShippingStation has no truck template; no truck comes");
        return nullptr;
    }
    // Trucks are spawned under this node, which is where GetSaveFile looks for those still
    // driving.
    return ObjectPool::SpawnObject(*truckTemplate, &GetNode());
}

void ShippingStation::FollowCurrent() {
    if (ShippingTruck* truck = m_Truck.Get()) m_Left = truck->onTruckLeave.Subscribe([this] { OnLeave(); });
}

void ShippingStation::SpawnTruck() {
    ShippingTruck* truck = Spawn();
    if (!truck) return;
    m_Truck = truck;
    truck->LoadDefault();
    // Must follow the assignment of m_Truck, since FollowCurrent subscribes to whichever truck is
    // stored there.
    FollowCurrent();
}

void ShippingStation::OnLeave() {
    m_TruckLeftTime = GetScene()->Time();
    // Drops a spawn that is still pending, so one departure brings one truck.
    m_Next.Kill();
    Ref<ShippingStation> self = this;
    m_Next = GetScene()->Invoke(truckLessTime, [self] {
        if (ShippingStation* station = self.Get()) station->SpawnTruck();
    });
}

void ShippingStation::LoadPaths() {
    if (InPath && !InPath->IsLoaded()) InPath->Load();
    if (OutPath && !OutPath->IsLoaded()) OutPath->Load();
    if (!InPath || !OutPath) Log::Error("ShippingStation needs both an in-path and an out-path");
}

void ShippingStation::SpawnWhenBuilt() {
    if (!ShippingCounter) {
        Log::Error("ShippingStation has no shipping counter; no truck comes");
        return;
    }
    m_Built = ShippingCounter->onBuild.Subscribe([this](Building&) {
        m_Built = {};
        SpawnTruck();
    });
}

void ShippingStation::LoadDefault() {
    LoadPaths();
    if (ShippingCounter && ShippingCounter->IsBuilt())
        SpawnTruck();
    else
        SpawnWhenBuilt();
}

// Record 0 is the current truck and a later one can only be a full truck driving off. While the
// counter is not built the records are ignored and the first truck waits for the build.
void ShippingStation::LoadFromMemory(const ShippingStationSave& save) {
    LoadPaths();
    if (!ShippingCounter || !ShippingCounter->IsBuilt()) {
        SpawnWhenBuilt();
        return;
    }
    bool restored = false;
    for (size_t i = 0; i < save.TruckSaves.size(); ++i) {
        const ShippingTruckSave& record = save.TruckSaves[i];
        if (i >= MAX_TRUCKS_ON_ROAD) {
            Log::Error("ShippingStation: saved truck {} is more than the road holds; it is dropped", i);
            continue;
        }
        if (const std::string damage = Damage(record); !damage.empty()) {
            Log::Error("ShippingStation: saved truck {} has {}; a fresh truck starts instead", i, damage);
            continue; // a damaged current truck is replaced below
        }
        const bool full = record.StorageSave.Amount >= record.stackSize;
        if (i > 0 && !full) {
            // Only the current truck can be at the dock or on its way in.
            Log::Error("ShippingStation: saved truck {} is not full and not the current truck; it is dropped",
                       i);
            continue;
        }
        ShippingTruck* truck = Spawn();
        if (!truck) break;
        if (i == 0) m_Truck = truck;
        truck->LoadFromMemory(record);
        // Only record 0 can set this. If it is damaged and record 1 is restored, the value stays
        // false and a fresh current truck is still sent below.
        restored = i == 0 || restored;
    }
    // Also the way in for a save without trucks.
    if (!restored) {
        m_Truck = {};
        SpawnTruck();
    } else if (m_Truck && m_Truck->HasLeft()) {
        // This truck has already left, so the next one is timed from the record instead of from
        // its leave event.
        Ref<ShippingStation> self = this;
        m_Next = GetScene()->Invoke(save.TruckSpawnTime, [self] {
            if (ShippingStation* station = self.Get()) station->SpawnTruck();
        });
    } else {
        // This truck has yet to leave, so its own event will bring the next one after
        // truckLessTime.
        FollowCurrent();
    }
}

ShippingStationSave ShippingStation::GetSaveFile() {
    ShippingStationSave save;
    ShippingTruck* current = m_Truck.Get();
    if (!ShippingCounter || !ShippingCounter->IsBuilt() || !current || !current->GetNode().IsActiveSelf())
        return save;
    // The current truck goes first because LoadFromMemory tells it apart by index alone.
    save.TruckSaves.push_back(current->GetSaveFile());
    std::vector<ShippingTruck*> trucks;
    GetNode().GetComponentsInChildren(trucks, false);
    for (ShippingTruck* truck : trucks)
        if (truck != current) save.TruckSaves.push_back(truck->GetSaveFile());
    // A fixed pause is written, not what remains of the running one.
    save.TruckSpawnTime = SAVED_TRUCK_SPAWN_TIME;
    return save;
}

} // namespace mq
