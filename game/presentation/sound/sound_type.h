/*
 * Numbers the game's sounds and gives each number its spelling, through an EnumNames
 * specialisation that keeps a table beside the enum.
 */
#pragma once
#include <string_view>

#include "engine/reflect/fields.h"

namespace mq {

enum class SoundType {
    None = 0,
    Walking = 1,
    ItemTransfer = 2,
    CashTransfer = 3,
    BuildingBuild = 4,
    BuildingUpgrade = 5,
    TrashPick = 6,
    TrashDispose = 7,
    Door = 8,
    AutomaticDoor = 9,
    ButtonClick = 10,
    projector = 11,
    CashPickup = 12,
};

template <>
struct EnumNames<SoundType> {
    // Entry n spells value n, so NAMES[8] is "Door"; a new sound needs its name at the matching
    // place.
    static constexpr std::string_view NAMES[] = {
        "None",      "Walking",      "ItemTransfer", "CashTransfer",  "BuildingBuild", "BuildingUpgrade",
        "TrashPick", "TrashDispose", "Door",         "AutomaticDoor", "ButtonClick",   "projector",
        "CashPickup"};
};

} // namespace mq
