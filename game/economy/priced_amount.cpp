/*
 * Sells the next level of a price: the calls without balances look up the scene's and forward to
 * the overloads that check or take the price, and a paid one goes on to Upgrade.
 */
#include "game/economy/priced_amount.h"

#include "game/economy/resource_balances.h"
#include "game/economy/scene_balances.h"

namespace mq {

void PricedAmount::SetLevel(int level) {
    Level = level;
    price->SetLevel(level);
}

void PricedAmount::Upgrade() {
    // The call is virtual, so a Priced value has moved too before subscribers hear of it.
    SetLevel(Level + 1);
    onUpgrade.Raise();
}

bool PricedAmount::IsValidToUpgrade() const {
    const ResourceBalances* balances = SceneBalances("an upgrade");
    return balances && IsValidToUpgrade(*balances);
}

bool PricedAmount::UpgradeAndPay() {
    ResourceBalances* balances = SceneBalances("an upgrade");
    return balances && UpgradeAndPay(*balances);
}

bool PricedAmount::IsValidToUpgrade(const ResourceBalances& balances) const {
    return balances.HasEnough(Type, Price());
}

bool PricedAmount::UpgradeAndPay(ResourceBalances& balances) {
    // Payment comes first, because Upgrade replaces the price with the next level's.
    if (!balances.Take(Type, Price())) return false;
    Upgrade();
    return true;
}

} // namespace mq
