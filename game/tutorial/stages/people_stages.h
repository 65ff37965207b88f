#pragma once
#include "game/tutorial/tutorial_stage.h"

namespace mq {

class CustomerQueue;
class WorkerBuilding;

// The cinema opens: the camera shows the first customer in the line.
class TutorialCharacterLockStage : public TutorialStage {
public:
    static void Describe(Fields<TutorialCharacterLockStage>& f) { DescribeStage(f); }
    void OnStageLoad(CustomerQueue* line);
    void OnStageStart() override;
    void OnStageUpdate() override;
    void OnStageSkip() override {
        if (!StageStarted) Complete();
    }

private:
    Ref<CustomerQueue> m_targetLocation;
    bool m_Shown = false;
};

// Sell the first ticket at the counter.
class TutorialSellStage : public TutorialStage {
public:
    static void Describe(Fields<TutorialSellStage>& f) { DescribeStage(f); }
    void OnStageLoad(WorkerBuilding* counter, CustomerQueue* line);
    void OnStageStart() override;
    void OnStageSkip() override {
        if (!StageStarted) Complete();
    }

private:
    Ref<WorkerBuilding> m_targetLocation;
    Ref<CustomerQueue> m_sellTo;
};

} // namespace mq
