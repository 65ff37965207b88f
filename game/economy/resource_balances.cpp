/*
 * Keeps a balance and a limit per resource in two lists indexed by the enum's number, and applies
 * the rules for changing them. Both loads call FillLists first to size and clear the lists. Take
 * and Give then test the amount and the index before they change a balance and raise their event.
 * GetSaveFile writes the lists out under resource names, which LoadFromMemory uses to find each
 * place again.
 */
#include "game/economy/resource_balances.h"

#include <limits>

#include "engine/core/log.h"
#include "game/core/helpers/truncate.h"

namespace mq {
namespace {

constexpr uint64_t MAX_AMOUNT = std::numeric_limits<uint64_t>::max();

size_t Index(ResourceType type) {
    return static_cast<size_t>(type);
}

uint64_t SaturatingAdd(uint64_t a, uint64_t b) {
    // Compares with the room left above b, since a + b itself would already have wrapped.
    return a > MAX_AMOUNT - b ? MAX_AMOUNT : a + b;
}
uint64_t SaturatingMultiply(uint64_t a, uint64_t b) {
    // The test for zero guards the division; when a is at most MAX_AMOUNT / b the product fits.
    return b != 0 && a > MAX_AMOUNT / b ? MAX_AMOUNT : a * b;
}

} // namespace

// Guards the direct indexing in Take and Give. It is false for a number beyond the lists, and for
// every resource while the lists are still empty.
bool ResourceBalances::Known(ResourceType type) const {
    return Index(type) < m_Resources.size() && Index(type) < m_Limits.size();
}

uint64_t ResourceBalances::Amount(ResourceType type) const {
    return Index(type) < m_Resources.size() ? m_Resources[Index(type)] : 0;
}

bool ResourceBalances::HasEnough(ResourceType type, uint64_t price) const {
    return Amount(type) >= price;
}

uint64_t ResourceBalances::LimitAmount(ResourceType type) const {
    return Index(type) < m_Limits.size() ? m_Limits[Index(type)] : 0;
}

bool ResourceBalances::HasLimit(ResourceType type) const {
    return LimitAmount(type) != 0;
}

bool ResourceBalances::HasSpace(ResourceType type, uint64_t amount) const {
    if (!HasLimit(type)) return true;
    return LimitAmount(type) >= amount + Amount(type);
}

uint64_t ResourceBalances::Space(ResourceType type) const {
    if (!HasLimit(type)) return MAX_AMOUNT;
    return LimitAmount(type) - Amount(type);
}

bool ResourceBalances::Take(ResourceType type, uint64_t amount) {
    // An unknown resource reads as 0, so only a take of 0 gets past this line to the error below;
    // a larger one is refused without a log.
    if (!HasEnough(type, amount)) return false;
    if (!Known(type)) {
        Log::Error("No balance for resource {} to take from", static_cast<int>(type));
        return false;
    }
    m_Resources[Index(type)] -= amount;
    // Raised after the subtraction, so a handler that reads the balance sees the new one.
    onResourceTaken.Raise(type, amount);
    return true;
}

bool ResourceBalances::Take(ResourceType type, int amount) {
    // The sign is tested before the conversion, because -1 as uint64_t would become 2^64 - 1.
    if (amount <= 0) {
        Log::Info("Trying to take Invalid Amount!!!");
        return false;
    }
    return Take(type, static_cast<uint64_t>(amount));
}

bool ResourceBalances::Give(ResourceType type, uint64_t amount, float incomeValue) {
    if (!HasSpace(type, amount)) return false;
    if (!Known(type)) {
        Log::Error("No balance for resource {} to give to", static_cast<int>(type));
        return false;
    }
    // An income value of 2.9 counts as 2: giving 100 adds 200 to the balance, and the event still
    // reports 100.
    uint64_t multiplier = TruncateTo<uint64_t>(incomeValue);
    uint64_t& balance = m_Resources[Index(type)];
    balance = SaturatingAdd(balance, SaturatingMultiply(amount, multiplier));
    onResourceGiven.Raise(type, amount);
    return true;
}

bool ResourceBalances::Give(ResourceType type, int amount, float incomeValue) {
    if (amount <= 0) {
        Log::Info("Trying to give Invalid Amount!!!");
        return false;
    }
    return Give(type, static_cast<uint64_t>(amount), incomeValue);
}

void ResourceBalances::FillLists() {
    m_Resources.assign(RESOURCE_TYPE_COUNT, 0);
    m_Limits.assign(RESOURCE_TYPE_COUNT, 0);
}

void ResourceBalances::LoadDefault(const std::vector<CountedResource>& startingResources,
                                   const std::vector<CountedResource>& limits) {
    // Clearing first means a resource without an entry ends at 0 and unlimited, whatever an
    // earlier load left.
    FillLists();
    auto apply = [](std::vector<uint64_t>& list, const std::vector<CountedResource>& entries,
                    const char* what) {
        for (const CountedResource& entry : entries) {
            if (Index(entry.Resource) < list.size())
                list[Index(entry.Resource)] = entry.Count;
            else
                Log::Error("Skipping {} for unknown resource {}", what, static_cast<int>(entry.Resource));
        }
    };
    apply(m_Resources, startingResources, "a starting balance");
    apply(m_Limits, limits, "a limit");
}

void ResourceBalances::LoadFromMemory(const ResourceManagerSave& save,
                                      const std::vector<CountedResource>& startingResources,
                                      const std::vector<CountedResource>& limits) {
    FillLists();
    // A balance whose entry could not be read starts as in a fresh game rather than at nothing.
    auto startAfresh = [&](ResourceType type) {
        // Runs through the whole list without stopping, so the last of several entries for a
        // resource wins, as in LoadDefault.
        for (const CountedResource& entry : startingResources)
            if (entry.Resource == type) m_Resources[Index(type)] = entry.Count;
        for (const CountedResource& entry : limits)
            if (entry.Resource == type) m_Limits[Index(type)] = entry.Count;
    };
    // This pass comes before the saved entries are applied, so an entry that is present for the
    // same resource still overrides the fresh values.
    for (size_t i = 0; i < m_Resources.size(); ++i) {
        auto type = static_cast<ResourceType>(i);
        // AllUnreadable marks every resource at once; otherwise only those named in the Unreadable
        // list start afresh.
        bool unreadable = save.AllUnreadable;
        for (const std::string& name : save.Unreadable)
            unreadable = unreadable || name == EnumName(type);
        if (unreadable) {
            startAfresh(type);
            Log::Error("Resource balance \"{}\" could not be read; it starts at {} as in a new game",
                       EnumName(type), m_Resources[i]);
        }
    }
    for (const auto& [name, pair] : save.Resources) {
        ResourceType type;
        // A name that matches no resource is passed over without ending the load, and type is not
        // read in that case.
        if (!EnumFromName(name, type)) continue;
        uint64_t amount = pair.Amount;
        // A limit of 0 means none, so it must not cap anything: a saved 150 with limit 100 loads
        // as 100, but with limit 0 it stays 150.
        if (pair.Limit != 0 && amount > pair.Limit) {
            Log::Error("Resource balance \"{}\": the saved amount {} is above its limit {}; it loads {}",
                       name, amount, pair.Limit, pair.Limit);
            amount = pair.Limit;
        }
        m_Resources[Index(type)] = amount;
        m_Limits[Index(type)] = pair.Limit;
    }
}

ResourceManagerSave ResourceBalances::GetSaveFile() const {
    ResourceManagerSave save;
    for (size_t i = 0; i < m_Resources.size(); ++i) {
        auto type = static_cast<ResourceType>(i);
        // The name is the key for the next load, so renaming a resource makes entries saved under
        // the old name be skipped.
        save.Resources.emplace_back(std::string(EnumName(type)),
                                    ResourceManagerSavePair{m_Resources[i], LimitAmount(type)});
    }
    return save;
}

} // namespace mq
