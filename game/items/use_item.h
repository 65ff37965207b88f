#pragma once
#include "engine/library/ref_codec.h"
#include "game/items/item.h"
#include "game/items/trash.h"

namespace mq {

// The definition of an item that turns into trash once used.
struct UseItemConfig : ItemConfig {
    static constexpr std::string_view TYPE_NAME = "UseItemConfig";

    Ref<Trash> TrashTemplate; // takes this item's place when a pile is turned to garbage

    static void Describe(Fields<UseItemConfig>& f) {
        DescribeItemConfig(f);
        f.Add("TrashTemplate", &UseItemConfig::TrashTemplate);
    }
};

// A cola, a popcorn or a disc: something a customer uses up, leaving trash.
class UseItem : public Item {
    MQ_COMPONENT(UseItem)
public:
    template <class Self>
    static void DescribeUseItem(Fields<Self>& f) {
        f.Add("Config", &UseItem::m_UseConfig);
        DescribeItem(f);
    }
    static void Describe(Fields<UseItem>& f) { DescribeUseItem(f); }

    const ItemConfig* ConfigRecord() const override { return m_UseConfig; }
    const UseItemConfig* UseConfig() const { return m_UseConfig; }

private:
    const UseItemConfig* m_UseConfig = nullptr;
};

} // namespace mq
