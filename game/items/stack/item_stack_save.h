#pragma once
#include "game/core/save/save_record.h"

namespace mq {

// A pile's contents: the kind of its bottom item and how many it holds; (0, 0) when nothing is
// saved. Six discs: {"ItemType":1,"Amount":6}.
struct ItemStackSave {
    int ItemType = 0;
    int Amount = 0;
};
MQ_SAVE_RECORD(ItemStackSave, ItemType, Amount)

} // namespace mq
