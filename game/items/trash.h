#pragma once
#include "game/items/item.h"

namespace mq {

// The definition of a trash item; nothing beyond the base.
struct TrashConfig : ItemConfig {
    static constexpr std::string_view TYPE_NAME = "TrashConfig";
    static void Describe(Fields<TrashConfig>& f) { DescribeItemConfig(f); }
};

// What is left of a snack or a disc after use, carried to a bin.
class Trash : public Item {
    MQ_COMPONENT(Trash)
public:
    static void Describe(Fields<Trash>& f) {
        f.Add("Config", &Trash::m_TrashConfig);
        DescribeItem(f);
    }
    const ItemConfig* ConfigRecord() const override { return m_TrashConfig; }

private:
    const TrashConfig* m_TrashConfig = nullptr;
};

} // namespace mq
