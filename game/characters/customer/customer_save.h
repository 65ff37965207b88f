#pragma once
#include <string>

#include "game/characters/character_save.h"
#include "game/items/inventory/inventory_saves.h"

namespace mq {

// A customer's record inside the hall's: where it stood, the snacks in its hands, how far it
// got, and the seat it holds (empty when it holds none).
struct CustomerSave : CharacterSave {
    MultiStackInventorySave InventorySave;
    bool HasPaid = false;
    bool IsInQueue = true;
    std::string OccupiedChair;
    float Progress = 0;
    int ColaRequest = -1;
    int PopcornRequest = -1;
};
MQ_SAVE_RECORD(CustomerSave, Data, InventorySave, HasPaid, IsInQueue, OccupiedChair, Progress, ColaRequest,
               PopcornRequest)

} // namespace mq
