/*
 * Drives one delivery truck through its trip as a chain in which the end of each stage starts the
 * next. LoadDefault resets a fresh truck and sends it along the in-path; at the end its doors
 * open, Arrived switches the cargo on, and the storage's filled event leads to payment, a wait,
 * closing doors and Leave. LoadFromMemory enters the same chain at the stage implied by the saved
 * boxes and position. Movement, door and wait callbacks hold a Ref and stop if the truck is gone,
 * while m_Paid lets one trip start only one payment.
 */
#include "game/cinema/shipping/shipping_truck.h"

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_system.h"
#include "game/cinema/shipping/shipping_station.h"
#include "game/core/helpers/random_pick.h"
#include "game/core/pool/object_pool.h"
#include "game/core/tutorial_progress.h"

namespace mq {

MQ_REGISTER_COMPONENT(ShippingTruck);

// A truck without a config runs on the struct's own defaults. The fallback is static so that the
// returned reference stays valid after the call.
const ShippingTruckConfig& ShippingTruck::Config() const {
    static const ShippingTruckConfig none{};
    return config ? *config : none;
}

ShippingStation* ShippingTruck::Station() const {
    return ShippingStation::Instance();
}

const SimplePath* ShippingTruck::InPath() const {
    ShippingStation* station = Station();
    return station ? station->InPath.Get() : nullptr;
}

const SimplePath* ShippingTruck::OutPath() const {
    ShippingStation* station = Station();
    return station ? station->OutPath.Get() : nullptr;
}

void ShippingTruck::GenerateStackSize() {
    if (CurrentTutorialStage() < SIZE_ONE_UNTIL_STAGE) {
        stackSize = 1;
    } else {
        const IntRange r = Config().randomRange;
        // The default {2, 6} passes this test and goes to the random draw. {3, 3} is empty and
        // gives 3, while {0, 4} starts below one box and gives 1.
        if (r.y <= r.x || r.x < 1) {
            Log::Error("ShippingTruck: the load range [{}, {}) is empty or below one box; it takes {}", r.x,
                       r.y, std::max(1, r.x));
            stackSize = std::max(1, r.x);
        } else {
            stackSize = AddOns::Random(GetScene()->GetRandom(), glm::ivec2(r.x, r.y));
        }
    }
    SendStackSize();
}

void ShippingTruck::SendStackSize() {
    if (!Storage) return;
    LeveledInt limit;
    limit.values = {stackSize};
    Storage->SetStackSize(std::move(limit));
}

// Runs once when the truck is set up to drive in and once after payment. The visual's yaw
// therefore goes from 0 to 180 and then to 360, facing its first way again for the drive out.
void ShippingTruck::InvertVisual() {
    auto turn = [](Transform& t) {
        glm::vec3 euler = t.LocalEulerAngles();
        euler.y += 180;
        t.SetLocalEulerAngles(euler);
    };
    if (visual) turn(visual->GetTransform());
    turn(GetTransform());
}

void ShippingTruck::SetCargoOn(bool on) {
    if (Storage) Storage->SetEnabled(on);
}

void ShippingTruck::SetDoors(bool open) {
    for (const Ref<Door>& door : truckDoors)
        if (Door* d = door.Get()) d->SetToDefault(open);
}

Tween ShippingTruck::OpenDoors() {
    Tween last;
    const glm::vec3 at = GetTransform().Position();
    for (const Ref<Door>& door : truckDoors)
        if (Door* d = door.Get()) last = d->Open(at, Config().DoorTime, Ease::Linear);
    // With no live door there is no tween to wait on, so an empty one of the same length stands
    // in. The caller's OnComplete then still fires and the trip goes on.
    if (!last)
        last = GetScene()->Service<TweenSystem>().Value<float>(this, 0.0f, 1.0f, Config().DoorTime,
                                                               [](float) {});
    return last;
}

Tween ShippingTruck::CloseDoors() {
    Tween last;
    for (const Ref<Door>& door : truckDoors)
        if (Door* d = door.Get()) last = d->Close(Config().DoorTime, Ease::Linear);
    if (!last)
        last = GetScene()->Service<TweenSystem>().Value<float>(this, 0.0f, 1.0f, Config().DoorTime,
                                                               [](float) {});
    return last;
}

void ShippingTruck::Arrived() {
    // Set before onArrive, so listeners that ask IsDocked during the event already get true.
    m_Docked = true;
    onArrive();
    SetCargoOn(true);
    if (submitter) submitter->ActivateTask();
}

void ShippingTruck::ListenToCargo() {
    if (!Storage) return;
    m_Filled = Storage->onStackFilled.Subscribe([this](ItemStack&, BaseInventory&) { OnFill(); });
}

void ShippingTruck::MoveToTarget(bool fromCurrent) {
    const SimplePath* path = InPath();
    if (!path || !Controller) {
        Log::Error("ShippingTruck: there is no in-path to drive in on");
        return;
    }
    // A percent runs from 0 at the path's start to 1 at its end. A restored truck resumes from
    // where it stands, a fresh one from 0.
    const float start = fromCurrent ? Controller->Percent(*path) : 0.0f;
    Ref<ShippingTruck> self = this;
    Controller->MoveOnPathPercent(*path, start, 1).OnComplete([self] {
        ShippingTruck* truck = self.Get();
        if (!truck) return;
        truck->OpenDoors().OnComplete([self] {
            if (ShippingTruck* docked = self.Get()) docked->Arrived();
        });
    });
}

void ShippingTruck::OnFill() {
    // A repeated filled event during payment, the wait or the drive out stops here, and so does
    // one from a restored truck that has already paid.
    if (m_Paid || !Storage) return;
    m_Paid = true;
    // Five boxes at the default price of 4 come to 20. The count is widened first so the product
    // is worked out in 64 bits.
    const uint64_t price = Config().PricePerBox * static_cast<uint64_t>(Storage->ItemCount());
    Ref<ShippingTruck> self = this;
    auto paid = [self] {
        ShippingTruck* truck = self.Get();
        if (!truck) return;
        truck->InvertVisual();
        if (truck->submitter) truck->submitter->DisableTask();
        // The handle is kept so that OnPoolReturn can cancel the wait; otherwise it could close
        // the doors of a truck that is already back in the pool.
        truck->m_Wait = truck->GetScene()->Invoke(truck->Config().WaitTime, [self] {
            ShippingTruck* waited = self.Get();
            if (!waited) return;
            waited->SetCargoOn(false);
            waited->m_Docked = false;
            waited->CloseDoors().OnComplete([self] {
                ShippingTruck* closed = self.Get();
                if (!closed) return;
                // Raised before Leave, because Leave can return the truck to the pool at once when
                // it has no path, and OnPoolReturn clears these listeners.
                closed->onTruckLeave();
                closed->Leave(false);
            });
        });
    };
    ShippingStation* station = Station();
    ShippingCounter* counter = station ? station->ShippingCounter.Get() : nullptr;
    ResourceStack* cash = counter ? counter->CashStack.Get() : nullptr;
    // Without a cash pile the price is only logged, and the continuation is called directly so
    // that the truck still leaves the dock.
    if (!cash) {
        Log::Error("ShippingTruck: there is no shipping counter cash pile to pay {} onto", price);
        paid();
        return;
    }
    m_Payment = StartRoutine(cash->TakeLoop(resourcePoint.Get(), price, paid));
}

void ShippingTruck::Leave(bool fromCurrent) {
    const SimplePath* path = OutPath();
    // From here on GetSaveFile measures the truck along the out-path instead of writing 0.
    m_OnOutPath = true;
    onDeSpawn();
    if (!path || !Controller) {
        Log::Error("ShippingTruck: there is no out-path to drive off on");
        ObjectPool::ReturnInPool(*this);
        return;
    }
    const float start = fromCurrent ? Controller->Percent(*path) : 0.0f;
    Ref<ShippingTruck> self = this;
    Controller->MoveOnPathPercent(*path, start, 1).OnComplete([self] {
        ShippingTruck* truck = self.Get();
        if (!truck) return;
        // The boxes stay aboard until the drive ends because HasLeft is worked out from a full
        // stack. Emptying it earlier would make a save taken on the way out look like a truck
        // driving in.
        if (truck->Storage) {
            truck->Storage->ResetStack();
            truck->Storage->ResetEvents();
        }
        ObjectPool::ReturnInPool(*truck);
    });
}

void ShippingTruck::OnPoolSpawn() {
    GetNode().SetActive(true);
    // Cleared before onSpawn, so a listener that subscribes to onTruckLeave from within onSpawn is
    // kept for this trip.
    onTruckLeave.Clear();
    onSpawn();
}

void ShippingTruck::OnPoolReturn() {
    m_Wait.Kill();
    if (submitter) submitter->DisableTask();
    m_Filled = {};
    m_Docked = false;
    GetNode().SetActive(false);
    onTruckLeave.Clear();
    onDeSpawn();
}

void ShippingTruck::LoadDefault() {
    m_Paid = false;
    m_Docked = false;
    m_OnOutPath = false;
    SetDoors(false);
    if (Storage) {
        Storage->LoadDefault();
        Storage->ResetStack();
    }
    // A pooled truck comes back with its body turned whichever way it left.
    if (visual) visual->GetTransform().SetLocalEulerAngles(glm::vec3(0));
    InvertVisual();
    // Comes after the storage's own LoadDefault, so the load drawn here is the last limit set, and
    // before ListenToCargo and the drive in.
    GenerateStackSize();
    SetCargoOn(false);
    ListenToCargo();
    MoveToTarget(false);
}

void ShippingTruck::LoadFromMemory(const ShippingTruckSave& save) {
    m_Paid = false;
    m_Docked = false;
    m_OnOutPath = false;
    if (visual) visual->GetTransform().SetLocalEulerAngles(glm::vec3(0));
    if (Storage) {
        Storage->LoadDefault();
        Storage->ResetStack();
    }
    stackSize = save.stackSize;
    // The saved limit goes in before the boxes. HasLeft below compares the two, so it needs this
    // truck's load and not an earlier one.
    SendStackSize();
    if (Storage) Storage->LoadFromMemory(save.StorageSave);
    const SimplePath* in = InPath();
    const SimplePath* out = OutPath();
    if (!Controller || !in || !out) {
        Log::Error("ShippingTruck: there is no road to restore the truck on");
        return;
    }
    if (HasLeft()) {
        // Paid before it was saved: it drives off without paying again.
        m_Paid = true;
        Controller->SetOnPathPercent(*out, save.Position);
        SetDoors(false);
        SetCargoOn(false);
        Leave(true);
    } else {
        InvertVisual();
        // The tolerance absorbs float rounding: 0.9999995 counts as docked and arrives at once
        // with open doors, while 0.99 still drives the last stretch.
        if (std::abs(save.Position - 1.0f) <= 1e-6f) {
            SetDoors(true);
            Controller->SetOnPathPercent(*in, save.Position);
            Arrived();
        } else {
            Controller->SetOnPathPercent(*in, save.Position);
            SetDoors(false);
            SetCargoOn(false);
            MoveToTarget(true);
        }
    }
    // Subscribed last, so putting the saved boxes back does not reach OnFill through this
    // subscription.
    ListenToCargo();
}

ShippingTruckSave ShippingTruck::GetSaveFile() {
    ShippingTruckSave save;
    if (Storage) save.StorageSave = Storage->GetSaveFile();
    // A full truck still at the dock has not started along the out-path.
    const SimplePath* path = HasLeft() ? OutPath() : InPath();
    // A truck halfway in saves 0.5 of the in-path. One that is full but still paying or waiting
    // saves 0, which on loading places it at the start of the out-path.
    const bool measured = !HasLeft() || m_OnOutPath;
    save.Position = path && Controller && measured ? Controller->Percent(*path) : 0.0f;
    save.stackSize = stackSize;
    return save;
}

} // namespace mq
