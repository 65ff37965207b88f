#pragma once
#include <cstdint>
#include <memory>
#include <utility>

#include "engine/reflect/fields.h"
#include "game/economy/copyable_event.h"
#include "game/economy/leveled_value.h"
#include "game/economy/resource_type.h"
#include "game/economy/shared_object_codec.h"

namespace mq {

class ResourceBalances;

// A leveled price in a resource, at a level.
//
// Copies (and Clone) share the `price` object with their source, so setting the level of one
// moves the price of both; the `onUpgrade` subscribers present at the time of copying are
// copied with it.
class PricedAmount {
public:
    std::shared_ptr<LeveledULong> price = std::make_shared<LeveledULong>();
    ResourceType Type = ResourceType::Cash;
    int Level = 0;
    CopyableEvent<> onUpgrade;

    virtual ~PricedAmount() = default;

    uint64_t Price() const { return price->Value(); }

    virtual void SetLevel(int level);
    // One level up, then onUpgrade.
    void Upgrade();
    // Whether the scene's resource manager holds the price; false, with an error, when the
    // scene has none.
    bool IsValidToUpgrade() const;
    bool IsValidToUpgrade(const ResourceBalances& balances) const;
    // Takes the price of the current level from the scene's resource manager and upgrades
    // only if it was paid; false, with an error, when the scene has none.
    bool UpgradeAndPay();
    bool UpgradeAndPay(ResourceBalances& balances);

    PricedAmount Clone() const { return *this; }

    static void Describe(Fields<PricedAmount>& f) { DescribeFields(f); }

protected:
    template <class Self>
    static void DescribeFields(Fields<Self>& f) {
        f.Add("price", &PricedAmount::price);
        f.Add("Type", &PricedAmount::Type);
    }
};

// A priced amount that buys a leveled value. The `value` object is shared by copies as well.
template <class L>
class Priced : public PricedAmount {
public:
    using ValueType = decltype(std::declval<const L&>().Value());

    std::shared_ptr<L> value = std::make_shared<L>();

    ValueType Value() const { return value->Value(); }

    void SetLevel(int level) override {
        PricedAmount::SetLevel(level);
        value->SetLevel(level);
    }

protected:
    template <class Self>
    static void DescribeFields(Fields<Self>& f) {
        PricedAmount::DescribeFields(f);
        f.Add("value", &Priced::value);
    }
};

struct PricedInt : Priced<LeveledInt> {
    PricedInt Clone() const { return *this; }
    static void Describe(Fields<PricedInt>& f) { DescribeFields(f); }
};
struct PricedULong : Priced<LeveledULong> {
    PricedULong Clone() const { return *this; }
    static void Describe(Fields<PricedULong>& f) { DescribeFields(f); }
};
struct PricedFloat : Priced<LeveledFloat> {
    PricedFloat Clone() const { return *this; }
    static void Describe(Fields<PricedFloat>& f) { DescribeFields(f); }
};
struct PricedDouble : Priced<LeveledDouble> {
    PricedDouble Clone() const { return *this; }
    static void Describe(Fields<PricedDouble>& f) { DescribeFields(f); }
};

} // namespace mq
