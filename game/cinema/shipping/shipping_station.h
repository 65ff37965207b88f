#pragma once
#include "engine/library/ref_codec.h"
#include "game/characters/movement/simple_path.h"
#include "game/cinema/shipping/shipping_counter.h"
#include "game/cinema/shipping/shipping_saves.h"
#include "game/cinema/shipping/shipping_truck.h"
#include "game/core/save/saved_object.h"
#include "game/core/singleton.h"

namespace mq {

// The truck dock: from the moment the packing counter is built it keeps one truck at a time
// coming, the next one truckLessTime seconds after the last one shut its doors, and it saves
// the trucks on its road.
class ShippingStation : public Singleton<ShippingStation>, public SavedObject<ShippingStationSave> {
    MQ_COMPONENT(ShippingStation)
public:
    // A restored full truck is followed by a new one after this pause.
    static constexpr float SAVED_TRUCK_SPAWN_TIME = 3;

    Ref<ShippingTruck> truckTemplate;
    float truckLessTime = 4;
    Ref<mq::ShippingCounter> ShippingCounter;
    Ref<SimplePath> InPath;
    Ref<SimplePath> OutPath;
    static void Describe(Fields<ShippingStation>& f) {
        f.Add("truckTemplate", &ShippingStation::truckTemplate)
            .Add("truckLessTime", &ShippingStation::truckLessTime)
            .Add("ShippingCounter", &ShippingStation::ShippingCounter)
            .Add("InPath", &ShippingStation::InPath)
            .Add("OutPath", &ShippingStation::OutPath);
    }

    // The current truck: the last one sent.
    ShippingTruck* Truck() const { return m_Truck.Get(); }
    double TruckLeftTime() const { return m_TruckLeftTime; }

    void SpawnTruck();
    // The current truck shut its doors: the next one follows after truckLessTime.
    void OnLeave();

    int Queue() const override { return SaveFileQueue::Late; }
    std::string SaveFileIdentifier() const override { return "__Shipping_Station"; }
    void LoadDefault() override;
    void LoadFromMemory(const ShippingStationSave& save) override;
    ShippingStationSave GetSaveFile() override;

private:
    ShippingTruck* Spawn();
    void LoadPaths();
    void SpawnWhenBuilt();
    void FollowCurrent();

    Ref<ShippingTruck> m_Truck;
    double m_TruckLeftTime = 0;
    Subscription m_Built, m_Left;
    DelayedCall m_Next;
};

} // namespace mq
