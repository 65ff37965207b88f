#pragma once
#include <vector>

#include "game/core/save/save_record.h"
#include "game/items/stack/item_stack_save.h"

namespace mq {

// One truck on the dock's road: its cargo, how far along its path it is (the out-path once it
// is full, else the in-path) and how many boxes it takes.
struct ShippingTruckSave {
    ItemStackSave StorageSave;
    float Position = 0;
    int stackSize = 0;
};
MQ_SAVE_RECORD(ShippingTruckSave, StorageSave, Position, stackSize)

// The dock: the current truck first, then any other still driving; and, when trucks were
// written, the pause before a new one follows a full current truck.
struct ShippingStationSave {
    std::vector<ShippingTruckSave> TruckSaves;
    float TruckSpawnTime = 0;
};
MQ_SAVE_RECORD(ShippingStationSave, TruckSaves, TruckSpawnTime)

} // namespace mq
