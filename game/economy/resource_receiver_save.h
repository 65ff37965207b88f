#pragma once
#include <cstdint>

#include "game/core/save/save_record.h"

namespace mq {

// What a payment zone has taken so far. `Current` must be a whole number of at least 0: a
// negative or fractional amount makes the record unreadable, so the zone starts from nothing.
struct ResourceReceiverSave {
    uint64_t Current = 0;
};

template <class BasicJsonType,
          ::nlohmann::detail::enable_if_t<::nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
void to_json(BasicJsonType& j, const ResourceReceiverSave& save) {
    j["Current"] = save.Current;
}

template <class BasicJsonType,
          ::nlohmann::detail::enable_if_t<::nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0>
void from_json(const BasicJsonType& j, ResourceReceiverSave& save) {
    if (!j.is_object()) throw ::nlohmann::detail::type_error::create(302, "a record must be an object", &j);
    auto it = j.find("Current");
    if (it == j.end()) return;
    if (!it->is_number_unsigned())
        throw ::nlohmann::detail::type_error::create(302, "Current must be a whole amount of 0 or more",
                                                     &*it);
    save.Current = it->template get<uint64_t>();
}

} // namespace mq
