#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/event.h"
#include "game/economy/resource_manager_save.h"
#include "game/economy/resource_type.h"

namespace mq {

// The player's resources: one balance and one optional limit (0 = none) per resource, the
// take and give rules, their events and the saved record. The scene's resource manager
// holds one of these.
//
// The lists are empty until one of the loads runs; until then every resource reads as 0 with
// no limit, and takes and gives are refused with an error.
class ResourceBalances {
public:
    // Raised after a successful take or give, with the amount as passed.
    Event<ResourceType, uint64_t> onResourceTaken;
    Event<ResourceType, uint64_t> onResourceGiven;

    uint64_t Amount(ResourceType type) const;
    bool HasEnough(ResourceType type, uint64_t price) const;
    bool HasLimit(ResourceType type) const;
    uint64_t LimitAmount(ResourceType type) const;
    // No limit: true. Otherwise limit >= amount + balance, in wrapping 64-bit arithmetic.
    bool HasSpace(ResourceType type, uint64_t amount) const;
    // No limit: 2^64 - 1. Otherwise limit - balance, in wrapping 64-bit arithmetic.
    uint64_t Space(ResourceType type) const;

    // Refused (false, nothing raised) when the balance is short.
    bool Take(ResourceType type, uint64_t amount);
    bool Take(ResourceType type, uint32_t amount) { return Take(type, static_cast<uint64_t>(amount)); }
    // Amounts of 0 or less are refused with "Trying to take Invalid Amount!!!".
    bool Take(ResourceType type, int amount);

    // Adds amount times the income multiplier: `incomeValue` truncated toward zero (the boss
    // room's income value). The limit check uses the amount as passed, and onResourceGiven
    // carries it. A balance that would pass 2^64 - 1 stays at 2^64 - 1.
    bool Give(ResourceType type, uint64_t amount, float incomeValue);
    bool Give(ResourceType type, uint32_t amount, float incomeValue) {
        return Give(type, static_cast<uint64_t>(amount), incomeValue);
    }
    // Amounts of 0 or less are refused with "Trying to give Invalid Amount!!!".
    bool Give(ResourceType type, int amount, float incomeValue);

    // One zero balance and one "no limit" per resource, replacing whatever was there.
    void FillLists();
    // A fresh game: the authored starting balances, then the authored limits; a later entry
    // for the same resource wins.
    void LoadDefault(const std::vector<CountedResource>& startingResources,
                     const std::vector<CountedResource>& limits);
    // A saved game: entries keyed by a resource's name (case-sensitive) set its balance and
    // limit; other entries are skipped; resources without an entry stay 0 and unlimited. A
    // balance above its limit is brought down to it, and one whose entry was unreadable starts
    // from the fresh game's values given here; both with an error.
    void LoadFromMemory(const ResourceManagerSave& save,
                        const std::vector<CountedResource>& startingResources = {},
                        const std::vector<CountedResource>& limits = {});
    ResourceManagerSave GetSaveFile() const;

private:
    bool Known(ResourceType type) const;

    std::vector<uint64_t> m_Resources;
    std::vector<uint64_t> m_Limits;
};

} // namespace mq
