#pragma once
#include <vector>

#include "engine/library/ref_codec.h"
#include "engine/routine/routine.h"
#include "game/core/save/saved_object.h"
#include "game/core/tutorial_progress.h"
#include "game/tutorial/pointing_arrow.h"
#include "game/tutorial/stages/build_stages.h"
#include "game/tutorial/stages/item_stages.h"
#include "game/tutorial/stages/money_stages.h"
#include "game/tutorial/stages/people_stages.h"
#include "game/tutorial/tutorial_save.h"

namespace mq {

// The director of the guided first game: twenty stages from picking up the first cash to
// hiring the first worker. It starts the current stage, shows its hint and holds the arrow
// over its target, moves on when the stage completes (after the next stage's delay), opens the
// cinema to customers and the staff rooms at their stages, and saves the index. Once the last
// stage is done every site and pad is on and its interface is gone for good.
class Tutorial : public TutorialProgress, public SavedObject<TutorialSave> {
    MQ_COMPONENT(Tutorial)
public:
    TutorialCashPickUpStage initialInvestmentStage;
    TutorialBuildStage buildShootingScene;
    TutorialFabricateStage fabricateDisks;
    TutorialPickUpStage pickUpDisksForProjector;
    TutorialPlaceItemStage placeDisksForProjector;
    TutorialBuildStage buildChair;
    TutorialCharacterLockStage customerLock;
    TutorialSellStage sellTicket;
    TutorialFreeTimeStage waitForCameraMan;
    TutorialBuildStage buildShippingStation;
    TutorialPickUpStage pickUpDisksForShipping;
    TutorialPlaceItemStage placeDisksForShipping;
    TutorialFabricateStage fabricateDiskBoxForShipping;
    TutorialPickUpStage pickUpDiskBoxForShipping;
    TutorialPlaceItemStageTruck placeDiskBoxForShipping;
    TutorialFreeTimeStage waitForCounterWorker;
    TutorialFreeTimeStage waitForShippingWorker;
    TutorialValueUpgradeStage upgradePlayerSpeed;
    TutorialValueUpgradeStage upgradePlayer;
    TutorialValueUpgradeStage buyWorker;
    Ref<PointingArrow> arrow;
    static void Describe(Fields<Tutorial>& f) {
        f.Add("initialInvestmentStage", &Tutorial::initialInvestmentStage)
            .Add("buildShootingScene", &Tutorial::buildShootingScene)
            .Add("fabricateDisks", &Tutorial::fabricateDisks)
            .Add("pickUpDisksForProjector", &Tutorial::pickUpDisksForProjector)
            .Add("placeDisksForProjector", &Tutorial::placeDisksForProjector)
            .Add("buildChair", &Tutorial::buildChair)
            .Add("customerLock", &Tutorial::customerLock)
            .Add("sellTicket", &Tutorial::sellTicket)
            .Add("waitForCameraMan", &Tutorial::waitForCameraMan)
            .Add("buildShippingStation", &Tutorial::buildShippingStation)
            .Add("pickUpDisksForShipping", &Tutorial::pickUpDisksForShipping)
            .Add("placeDisksForShipping", &Tutorial::placeDisksForShipping)
            .Add("fabricateDiskBoxForShipping", &Tutorial::fabricateDiskBoxForShipping)
            .Add("pickUpDiskBoxForShipping", &Tutorial::pickUpDiskBoxForShipping)
            .Add("placeDiskBoxForShipping", &Tutorial::placeDiskBoxForShipping)
            .Add("waitForCounterWorker", &Tutorial::waitForCounterWorker)
            .Add("waitForShippingWorker", &Tutorial::waitForShippingWorker)
            .Add("upgradePlayerSpeed", &Tutorial::upgradePlayerSpeed)
            .Add("upgradePlayer", &Tutorial::upgradePlayer)
            .Add("buyWorker", &Tutorial::buyWorker)
            .Add("arrow", &Tutorial::arrow);
    }

    static constexpr int CINEMA_OPENS = 6;
    static constexpr int BOSS_ROOM_OPENS = 17;
    static constexpr int HIRING_ROOM_OPENS = 19;

    static Tutorial* Instance() { return dynamic_cast<Tutorial*>(TutorialProgress::Instance()); }

    // The stage being played, while the tutorial runs.
    TutorialStage* CurrentStage() const;
    // Waiting out the delay before the next stage.
    bool IsDelaying() const { return m_IsDelay; }
    // Completes every stage not yet done, in order, up to one that waits for its own event (a
    // debugging aid).
    void Skip();

    // The last to load: every site, pad and station is in place.
    int Queue() const override { return SaveFileQueue::PostLate; }
    std::string SaveFileIdentifier() const override { return "__Tutorial"; }
    void LoadDefault() override;
    // A stage below 0 loads as a fresh tutorial, one past the end as complete, with an error.
    void LoadFromMemory(const TutorialSave& save) override;
    TutorialSave GetSaveFile() override { return {m_Stage}; }

    void OnTick(float dt) override;

private:
    // The stages in order, handed the stations they are about.
    void CreateStages();
    // Opens what the index allows; at the end, everything on and the interface away.
    void ActivateTutorial();
    // The arrow on and the current stage started.
    void LoadTutorial();
    void LoadStage();
    // The arrow over what the stage points at now.
    void AimArrow(const TutorialStage& stage);
    // What opens as the index reaches a stage: the cinema to customers, a staff room.
    void ActivateTutorialSpecificPreRequisites();
    void TryIncreaseStage();
    Routine StartAfter(float delay);
    void ShowHint(bool show);

    std::vector<TutorialStage*> m_Stages;
    Subscription m_ScaleOnStage;
    RoutineHandle m_Delay;
    bool m_IsDelay = false;
    bool m_TutorialLoaded = false;
    bool m_Completed = false;
};

} // namespace mq
