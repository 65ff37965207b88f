#pragma once
#include <cstdint>
#include <string_view>

#include "engine/reflect/fields.h"

namespace mq {

// What a price is paid in. The number is the resource's index in the balance lists.
enum class ResourceType { Cash = 0 };

template <>
struct EnumNames<ResourceType> {
    static constexpr std::string_view NAMES[] = {"Cash"};
};

constexpr size_t RESOURCE_TYPE_COUNT = std::size(EnumNames<ResourceType>::NAMES);

// An amount of one resource, as authored (starting balances, limits).
struct CountedResource {
    ResourceType Resource = ResourceType::Cash;
    uint64_t Count = 0;

    static void Describe(Fields<CountedResource>& f) {
        f.Add("Resource", &CountedResource::Resource);
        f.Add("Count", &CountedResource::Count);
    }
};

} // namespace mq
