#pragma once
#include <string_view>

namespace mq {

class Item;

// Saved piles and inventories are recreated item by item, so a record is trusted only so far:
// however large the number in it, no more than this many items are made for one pile.
inline constexpr int MAX_LOADED_ITEMS = 500;

// The item template of a saved kind number. Null, with an error naming `owner`, when the
// number names no kind or the level has no template for it.
const Item* SavedItemTemplate(int itemType, std::string_view owner);

// How many items of a saved count to recreate: a negative count gives none, a count above
// `bound` gives `bound` (bound is at most MAX_LOADED_ITEMS). Both are logged as errors naming
// `owner`.
int TrustedItemCount(int amount, int bound, std::string_view owner);

} // namespace mq
