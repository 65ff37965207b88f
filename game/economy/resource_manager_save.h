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
    std::vector<std::pair<std::string, ResourceManagerSavePair>> Resources;
};

namespace detail {
nlohmann::ordered_json ResourceManagerSaveToJson(const ResourceManagerSave& save);
ResourceManagerSave ResourceManagerSaveFromJson(const nlohmann::ordered_json& j);
} // namespace detail

// Writing keeps the key order above. Amounts are read as whole numbers without passing
// through double, up to 18446744073709551615. Reading never throws: a missing Amount or Limit
// is 0; an entry whose Amount or Limit is not a whole number of zero or more, or that is not
// an object, is skipped with an error naming its key, and the other entries load.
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
