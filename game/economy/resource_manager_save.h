#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace mq {

struct ResourceManagerSavePair {
    uint64_t Amount = 0;
    uint64_t Limit = 0; // 0: no limit
};

// The saved balances: {"Resources": {"Cash": {"Amount": 150, "Limit": 0}}}. Entries are kept
// in the order they are written, keyed by the resource's name.
struct ResourceManagerSave {
    using Entries = std::vector<std::pair<std::string, ResourceManagerSavePair>>;
    ResourceManagerSave() = default;
    ResourceManagerSave(Entries resources) : Resources(std::move(resources)) {}

    Entries Resources;

    // Not written: what reading found unreadable, so those balances can start afresh instead of
    // at nothing. The names of skipped entries, and whether Resources itself was unreadable.
    std::vector<std::string> Unreadable;
    bool AllUnreadable = false;
};

namespace detail {
nlohmann::ordered_json ResourceManagerSaveToJson(const ResourceManagerSave& save);
ResourceManagerSave ResourceManagerSaveFromJson(const nlohmann::ordered_json& j);
} // namespace detail

// Writing keeps the key order above. Amounts are read as whole numbers without passing
// through double, up to 18446744073709551615; a larger one is read as that, with an error. Reading
// never throws: a missing Amount or Limit is 0; an entry whose Amount or Limit is not a whole
// number of zero or more, or that is not an object, is skipped (listed in Unreadable) with an
// error naming its key, and the other entries load.
template <class BasicJsonType,
          std::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
void to_json(BasicJsonType& j, const ResourceManagerSave& save) {
    j = BasicJsonType(detail::ResourceManagerSaveToJson(save));
}
template <class BasicJsonType,
          std::enable_if_t<nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
void from_json(const BasicJsonType& j, ResourceManagerSave& save) {
    save = detail::ResourceManagerSaveFromJson(nlohmann::ordered_json(j));
}

} // namespace mq
