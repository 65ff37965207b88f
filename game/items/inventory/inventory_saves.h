#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/save/save_record.h"

namespace mq {

// A character's carried pile: the kind of its bottom item and how many it holds; (0, 0) empty.
struct InventorySave {
    int ItemType = 0;
    int Amount = 0;
};
MQ_SAVE_RECORD(InventorySave, ItemType, Amount)

// One hand of a customer: how many items of the hand's own kind it holds.
struct ItemVersionStackSave {
    int Amount = 0;
};
MQ_SAVE_RECORD(ItemVersionStackSave, Amount)

// Hand records by the name of each hand's kind, written as one object in the order added.
struct NamedStackSaves {
    std::vector<std::pair<std::string, ItemVersionStackSave>> entries;

    const ItemVersionStackSave* Find(std::string_view name) const {
        for (const auto& [key, save] : entries)
            if (key == name) return &save;
        return nullptr;
    }
    // False, keeping the first, when the name is there already.
    bool Add(std::string name, ItemVersionStackSave save) {
        if (Find(name)) return false;
        entries.emplace_back(std::move(name), save);
        return true;
    }
};

template <class BasicJsonType,
          ::nlohmann::detail::enable_if_t<::nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
void to_json(BasicJsonType& j, const NamedStackSaves& saves) {
    j = BasicJsonType::object();
    for (const auto& [name, save] : saves.entries)
        j[name] = save;
}
template <class BasicJsonType,
          ::nlohmann::detail::enable_if_t<::nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
void from_json(const BasicJsonType& j, NamedStackSaves& saves) {
    if (!j.is_object()) throw ::nlohmann::detail::type_error::create(302, "the hands must be an object", &j);
    saves.entries.clear();
    for (auto it = j.begin(); it != j.end(); ++it)
        saves.Add(it.key(), it.value().template get<ItemVersionStackSave>());
}

// A customer's hands, by the name of each hand's kind, in the order of the hands:
// {"SaveStacks":{"Popcorn":{"Amount":1},"Cola":{"Amount":0}}}.
struct MultiStackInventorySave {
    NamedStackSaves SaveStacks;
};
MQ_SAVE_RECORD(MultiStackInventorySave, SaveStacks)

} // namespace mq
