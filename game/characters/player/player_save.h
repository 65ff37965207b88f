#pragma once
#include "game/characters/character_save.h"
#include "game/items/inventory/inventory_saves.h"

namespace mq {

// The player's record: where it stood and what it carried.
struct PlayerSave : CharacterSave {
    mq::InventorySave InventorySave;
};
MQ_SAVE_RECORD(PlayerSave, Data, InventorySave)

} // namespace mq
