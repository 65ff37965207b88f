/*
 * Stages about cash and upgrade levels. The first-cash stage puts bundles on a pile through a
 * delayed routine and ends when the balance reaches the set amount. The value stage sums the
 * levels of a few upgrades, then adds one for each purchase event until the needed number is
 * reached. Both complete at once when what they depend on is missing.
 */
#include "game/tutorial/stages/money_stages.h"

#include <algorithm>

#include "engine/core/log.h"
#include "game/economy/resource_manager.h"
#include "game/economy/upgrade_info.h"
#include "game/items/stack/resource_stack.h"
#include "game/level/game.h"
#include "game/presentation/camera/camera_manager.h"

namespace mq {

namespace {
// The bundles hop a moment after the stage starts, once the hint is up.
constexpr float CASH_SPAWN_DELAY = 0.1f;
} // namespace

void TutorialCashPickUpStage::OnStageLoad(ResourceStack* pile, Node* spawnPoint) {
    m_targetLocation = pile;
    m_sendFromLocation = spawnPoint;
}

uint64_t TutorialCashPickUpStage::Balance() const {
    const ResourceManager* resources = ResourceManager::Instance();
    return resources ? resources->Amount(ResourceType::Cash) : 0;
}

void TutorialCashPickUpStage::OnStageStart() {
    TutorialStage::OnStageStart();
    ResourceStack* pile = m_targetLocation.Get();
    ResourceManager* resources = ResourceManager::Instance();
    if (!pile || !resources) {
        Log::Error(
            "Tutorial: the first-cash stage has no cash pile or no resource manager; it is passed over");
        Complete();
        return;
    }
    ArrowTarget = &pile->GetNode();
    // The balance alone decides here; cash still lying on the pile has not been collected and does
    // not finish the stage.
    if (Balance() >= cashSpawnAmount) {
        Complete();
        return;
    }
    Hook(resources->onResourceGiven().Subscribe([this](ResourceType, uint64_t) {
        // The balance is read again instead of adding up the event's amount, so gifts of other
        // resources cannot count towards the cash goal.
        if (Balance() >= cashSpawnAmount) Complete();
    }));
    Guide(pile->GetNode(), false, {});
    // A game saved while the first bundles were on their way restarts this stage with some of
    // the cash on the pile and some in the balance: only what is missing is put out.
    const uint64_t there = Balance() + pile->Worth();
    // With the default 50, a balance of 20 and 10 on the pile leave 20 to put out. A balance of 30
    // and 25 on the pile make 55, and the unsigned 50 - 55 would wrap to a huge amount, so the
    // stage just waits for the pile to be collected.
    if (there >= cashSpawnAmount) return;
    if (Component* host = Host()) host->StartRoutine(SpawnCash(cashSpawnAmount - there));
}

Routine TutorialCashPickUpStage::SpawnCash(uint64_t amount) {
    co_await WaitRealSeconds{CASH_SPAWN_DELAY};
    // The pile is fetched again after the wait, as it may have been destroyed meanwhile. The loop
    // then runs as the pile's own routine, not the tutorial's.
    ResourceStack* pile = m_targetLocation.Get();
    if (!pile) co_return;
    pile->StartRoutine(pile->TakeLoop(m_sendFromLocation.Get(), amount, nullptr));
}

void TutorialValueUpgradeStage::OnStageLoad(bool arrow, int needed, Node* target, const Component* keepOn,
                                            std::vector<UpgradeInfo*> values) {
    needsArrow = arrow;
    neededUpgrade = needed;
    m_Target = target;
    m_TurnOffObject = keepOn;
    // The list only points at the upgrades, which belong to the room, so the room has to outlive
    // this stage's use of them.
    m_Value.clear();
    for (UpgradeInfo* value : values)
        if (value) m_Value.push_back(value);
}

void TutorialValueUpgradeStage::OnStageStart() {
    // This stage never counts itself started: a restart counts the levels afresh.
    ArrowTarget = m_Target;
    if (m_Value.empty()) {
        Log::Error("Tutorial: an upgrade stage has no upgrades to count; it is passed over");
        Complete();
        return;
    }
    for (const UpgradeInfo* value : m_Value)
        totalLevelCount += value->level;
    // One level is taken off a non-zero sum. Levels 0, 0 and 1 start the count at 0, so a goal of
    // 3 takes three purchases; levels 1, 1 and 1 start it at 2, so one is enough. The goal is
    // compared only inside the purchase callback, so at least one purchase is needed.
    if (totalLevelCount > 0) --totalLevelCount;
    for (UpgradeInfo* value : m_Value)
        Hook(value->onUpgrade.Subscribe([this] {
            if (++totalLevelCount >= neededUpgrade) Complete();
        }));
    PointAt(nullptr);
    if (Node* target = m_Target.Get(); target && CameraZoom)
        if (CameraManager* camera = CameraManager::Instance())
            camera->BounceOnTarget(*target, true, CameraLockDuration, CameraLockDistance, nullptr, false);
    if (Game* game = Game::Instance()) {
        // With an arrow needed, only the given room stays open; otherwise the whole level is
        // opened and the player chooses where to go.
        if (needsArrow && m_TurnOffObject)
            game->TurnEverything(false, {m_TurnOffObject});
        else
            game->TurnEverything(true, {});
    }
}

} // namespace mq
