#pragma once
#include "game/tutorial/tutorial_stage.h"

namespace mq {

class Builder;
class UpgradeObject;

// Buy the building standing on one construction site.
class TutorialBuildStage : public TutorialStage {
public:
    static void Describe(Fields<TutorialBuildStage>& f) { DescribeStage(f); }
    void OnStageLoad(Builder* site);
    void OnStageStart() override;
    // Builds the site outright.
    void OnStageSkip() override;

private:
    Ref<Builder> m_Builder;
};

// Use one upgrade pad. Authored for later levels; the first game's list does not use it.
class TutorialUpgradeStage : public TutorialStage {
public:
    static void Describe(Fields<TutorialUpgradeStage>& f) { DescribeStage(f); }
    void OnStageLoad(UpgradeObject* pad);
    void OnStageStart() override;
    // Buys the upgrade outright.
    void OnStageSkip() override;

private:
    Ref<UpgradeObject> m_Upgrade;
};

// Free time around one upgrade pad: the pad and a few other sites and pads are open, and the
// stage ends when anything is bought on the pad.
class TutorialFreeTimeStage : public TutorialStage {
public:
    static void Describe(Fields<TutorialFreeTimeStage>& f) { DescribeStage(f); }
    // The pad first, then the further sites and pads that stay open.
    void OnStageLoad(UpgradeObject* pad, std::vector<const Component*> others);
    void OnStageStart() override;
    void OnStageSkip() override { Complete(); }

private:
    Ref<UpgradeObject> m_upgradeObject;
    std::vector<const Component*> components; // the pad and the others, all kept open
};

} // namespace mq
