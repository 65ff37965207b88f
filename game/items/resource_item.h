#pragma once
#include <cstdint>

#include "game/economy/resource_type.h"
#include "game/items/item.h"

namespace mq {

// The definition of an item worth an amount of a resource: a cash bundle, a ticket.
struct ResourceItemConfig : ItemConfig {
    static constexpr std::string_view TYPE_NAME = "ResourceItemConfig";

    mq::ResourceType ResourceType = mq::ResourceType::Cash;
    uint64_t ItemPrice = 1; // how much of the resource one item is worth

    static void Describe(Fields<ResourceItemConfig>& f) {
        DescribeItemConfig(f);
        f.Add("ResourceType", &ResourceItemConfig::ResourceType)
            .Add("ItemPrice", &ResourceItemConfig::ItemPrice);
    }
};

// A cash bundle of a cash pile, or the ticket the counter hands a customer.
class ResourceItem : public Item {
    MQ_COMPONENT(ResourceItem)
public:
    static void Describe(Fields<ResourceItem>& f) {
        f.Add("Config", &ResourceItem::m_ResourceConfig);
        DescribeItem(f);
    }
    const ItemConfig* ConfigRecord() const override { return m_ResourceConfig; }
    const ResourceItemConfig* ResourceConfig() const { return m_ResourceConfig; }

private:
    const ResourceItemConfig* m_ResourceConfig = nullptr;
};

} // namespace mq
