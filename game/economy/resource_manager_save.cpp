/*
 * Converts the resource balances between ResourceManagerSave and ordered JSON. Writing is a plain
 * walk over the entries. Reading handles each entry on its own: both numbers go through ReadCount,
 * and the entry ends up either in Resources or, by name, in Unreadable. A record that is not an
 * object at the top, or under Resources, sets AllUnreadable instead, while a record without
 * Resources is just empty.
 */
#include "game/economy/resource_manager_save.h"

#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/log.h"

namespace mq {
namespace {

// A whole number of zero or more; empty when the value is not one. A whole number beyond
// 2^64 - 1 (which the parser holds as a float) counts as 2^64 - 1, noted in `clamped`.
std::optional<uint64_t> ReadCount(const nlohmann::ordered_json& v, bool& clamped) {
    // This test has to come first, because is_number_integer is also true for unsigned numbers.
    if (v.is_number_unsigned()) return v.get<uint64_t>();
    if (v.is_number_integer()) return std::nullopt; // negative
    if (v.is_number_float()) {
        double d = v.get<double>();
        // 2^64 is exact as a double, and casting a value this large to uint64_t would be
        // undefined, so it is caught before the cast below.
        if (d >= 18446744073709551616.0) {
            clamped = true;
            return std::numeric_limits<uint64_t>::max();
        }
        // 150.0 gives 150, while 1.5 and -1.0 fall through to empty.
        if (d >= 0.0 && d == std::floor(d)) return static_cast<uint64_t>(d);
    }
    return std::nullopt;
}

} // namespace

namespace detail {

nlohmann::ordered_json ResourceManagerSaveToJson(const ResourceManagerSave& save) {
    nlohmann::ordered_json resources = nlohmann::ordered_json::object();
    // If two entries share a name, the later one overwrites the earlier value in place.
    for (const auto& [name, pair] : save.Resources)
        resources[name] = nlohmann::ordered_json{{"Amount", pair.Amount}, {"Limit", pair.Limit}};
    return nlohmann::ordered_json{{"Resources", std::move(resources)}};
}

ResourceManagerSave ResourceManagerSaveFromJson(const nlohmann::ordered_json& j) {
    ResourceManagerSave save;
    if (!j.is_object()) {
        Log::Error("Resource balances record is not an object; no balances loaded");
        save.AllUnreadable = true;
        return save;
    }
    auto resources = j.find("Resources");
    if (resources == j.end()) return save;
    if (!resources->is_object()) {
        Log::Error("Resource balances record: Resources is not an object; no balances loaded");
        save.AllUnreadable = true;
        return save;
    }
    for (auto it = resources->begin(); it != resources->end(); ++it) {
        const nlohmann::ordered_json& entry = it.value();
        if (!entry.is_object()) {
            Log::Error("Resource balance \"{}\" skipped: not an object", it.key());
            save.Unreadable.push_back(it.key());
            continue;
        }
        ResourceManagerSavePair pair;
        bool valid = true;
        // Each key is paired with the field it fills, so a key that is absent leaves that field at
        // 0.
        for (auto [key, out] : {std::pair{"Amount", &pair.Amount}, std::pair{"Limit", &pair.Limit}}) {
            auto member = entry.find(key);
            if (member == entry.end()) continue;
            bool clamped = false;
            if (std::optional<uint64_t> count = ReadCount(*member, clamped)) {
                *out = *count;
                if (clamped)
                    Log::Error("Resource balance \"{}\": {} {} is above the largest amount; it is read as {}",
                               it.key(), key, member->dump(), *count);
            } else {
                Log::Error("Resource balance \"{}\" skipped: {} is not a whole number of zero or more",
                           it.key(), key);
                valid = false;
                break;
            }
        }
        if (valid)
            save.Resources.emplace_back(it.key(), pair);
        else
            save.Unreadable.push_back(it.key());
    }
    return save;
}

} // namespace detail

} // namespace mq
