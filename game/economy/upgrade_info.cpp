/*
 * Moves an upgrade between levels, rereading price and value from the curves each time.
 */
#include "game/economy/upgrade_info.h"

#include "game/core/helpers/truncate.h"
#include "game/economy/resource_balances.h"
#include "game/economy/scene_balances.h"

namespace mq {

void UpgradeInfo::SetLevel(int savedLevel) {
    level = savedLevel;
    price = TruncateTo<uint64_t>(priceCurve.Evaluate(static_cast<float>(savedLevel)));
    value = valueCurve.Evaluate(static_cast<float>(level));
}

void UpgradeInfo::Upgrade() {
    SetLevel(level + 1);
    onUpgrade.Raise();
}

bool UpgradeInfo::UpgradeAndPay() {
    ResourceBalances* balances = SceneBalances("an upgrade");
    return balances && UpgradeAndPay(*balances);
}

bool UpgradeInfo::UpgradeAndPay(ResourceBalances& balances) {
    // The price is that of the level being left, so it must be taken before Upgrade replaces it
    // with the next one.
    if (!balances.Take(type, price)) return false;
    Upgrade();
    return true;
}

} // namespace mq
