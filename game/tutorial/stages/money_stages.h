#pragma once
#include <cstdint>
#include <vector>

#include "engine/routine/routine.h"
#include "game/tutorial/tutorial_stage.h"

namespace mq {

class ResourceStack;
struct UpgradeInfo;

// The first cash: bundles hop onto a pile and the player walks over to collect them.
class TutorialCashPickUpStage : public TutorialStage {
public:
    uint64_t cashSpawnAmount = 50;
    static void Describe(Fields<TutorialCashPickUpStage>& f) {
        DescribeStage(f);
        f.Add("cashSpawnAmount", &TutorialCashPickUpStage::cashSpawnAmount);
    }
    void OnStageLoad(ResourceStack* pile, Node* spawnPoint);
    void OnStageStart() override;
    void OnStageSkip() override { Complete(); }

private:
    Routine SpawnCash(uint64_t amount);
    uint64_t Balance() const;

    Ref<ResourceStack> m_targetLocation;
    Ref<Node> m_sendFromLocation;
};

// Buy upgrades in a staff room: enough levels among the given values.
class TutorialValueUpgradeStage : public TutorialStage {
public:
    static void Describe(Fields<TutorialValueUpgradeStage>& f) { DescribeStage(f); }
    // `keepOn` stays open when `needsArrow`; the values are the room's upgrades that count.
    void OnStageLoad(bool needsArrow, int neededUpgrade, Node* target, const Component* keepOn,
                     std::vector<UpgradeInfo*> values);
    void OnStageStart() override;
    void OnStageSkip() override { Complete(); }

    int LevelsCounted() const { return totalLevelCount; }

private:
    int totalLevelCount = 0;
    bool needsArrow = false;
    int neededUpgrade = 1;
    std::vector<UpgradeInfo*> m_Value;
    Ref<Node> m_Target;
    const Component* m_TurnOffObject = nullptr;
};

} // namespace mq
