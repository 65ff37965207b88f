#pragma once
#include <string_view>

#include "engine/reflect/fields.h"

namespace mq {

// The kinds of carried items. Saved piles store the number, so the values never change.
enum class ItemVersion { None = 0, MovieDisc = 1, Cola = 2, Popcorn = 3, Box = 4, Trash = 5 };

template <>
struct EnumNames<ItemVersion> {
    static constexpr std::string_view NAMES[] = {"None", "MovieDisc", "Cola", "Popcorn", "Box", "Trash"};
};

inline constexpr size_t ITEM_VERSION_COUNT = std::size(EnumNames<ItemVersion>::NAMES);

// The film recorded on a disc.
enum class MovieType { None = 0, InferiorMan = 1, Demonzilla = 2, RobAndTerry = 3 };

template <>
struct EnumNames<MovieType> {
    static constexpr std::string_view NAMES[] = {"None", "InferiorMan", "Demonzilla", "RobAndTerry"};
};

} // namespace mq
