/*
 * Checks the kind and the count of a saved record before items are made from them: a bad kind
 * gives null, a bad count is brought into range.
 */
#include "game/items/stack/saved_items.h"

#include <algorithm>

#include "engine/core/log.h"
#include "game/items/item_manager.h"

namespace mq {

const Item* SavedItemTemplate(int itemType, std::string_view owner) {
    // The range is tested before the cast to ItemVersion, and None itself is refused.
    if (itemType <= static_cast<int>(ItemVersion::None) || itemType >= static_cast<int>(ITEM_VERSION_COUNT)) {
        Log::Error("{}: the saved item kind {} is not a kind of item; it loads empty", owner, itemType);
        return nullptr;
    }
    ItemManager* manager = ItemManager::Instance();
    const Item* found = manager ? manager->GetItemTemplate(static_cast<ItemVersion>(itemType)) : nullptr;
    if (!found)
        Log::Error("{}: there is no template for the saved item kind {}; it loads empty", owner, itemType);
    return found;
}

int TrustedItemCount(int amount, int bound, std::string_view owner) {
    // A saved 800 against a bound of 600 gives 500. A negative bound becomes 0 here and does not
    // mean unlimited.
    bound = std::clamp(bound, 0, MAX_LOADED_ITEMS);
    if (amount < 0) {
        Log::Error("{}: the saved item count {} is negative; it loads empty", owner, amount);
        return 0;
    }
    if (amount > bound) {
        Log::Error("{}: the saved item count {} is more than it can hold; it loads {}", owner, amount, bound);
        return bound;
    }
    return amount;
}

} // namespace mq
