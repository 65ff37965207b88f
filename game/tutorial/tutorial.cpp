/*
 * Runs the tutorial as a list of stages with m_Stage as the position in it. Loading fills the
 * list, wires the stages to the level's objects and sets the position; the first tick then starts
 * the current stage. When that stage completes, TryIncreaseStage advances the position, prepares
 * the level and starts the next stage after its delay, while ticks in between do nothing. Past the
 * last stage the hint and arrow are switched off, the level is opened and the game is saved.
 */
#include "game/tutorial/tutorial.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/ui/ui_text.h"
#include "game/buildings/rooms/boss_room.h"
#include "game/buildings/rooms/hr_room.h"
#include "game/characters/player/player.h"
#include "game/cinema/counter/cinema_counter.h"
#include "game/cinema/hall/cinema.h"
#include "game/cinema/projector/cinema_projector.h"
#include "game/cinema/shipping/shipping_counter.h"
#include "game/cinema/shipping/shipping_station.h"
#include "game/cinema/shooting_camera.h"
#include "game/core/pool/object_pool.h"
#include "game/level/game.h"
#include "game/level/game_manager.h"
#include "game/presentation/pointers/transform_pointer.h"
#include "game/presentation/ui/ui_manager.h"

namespace mq {

MQ_REGISTER_COMPONENT(Tutorial);

namespace {

// Returns the first site with this name, passing over empty references. A missing name is logged
// and gives null, which the stages accept: a build stage completes at once, and a free-time stage
// leaves it out of its open list.
Builder* Site(const Game& game, std::string_view name) {
    for (const Ref<Builder>& ref : game.Builders)
        if (Builder* site = ref.Get(); site && site->SearchName() == name) return site;
    Log::Error("Tutorial: no construction site \"{}\" in the level", name);
    return nullptr;
}

UpgradeObject* Pad(const Game& game, std::string_view name) {
    for (const Ref<UpgradeObject>& ref : game.UpgradeObjects)
        if (UpgradeObject* pad = ref.Get(); pad && pad->SearchName() == name) return pad;
    Log::Error("Tutorial: no upgrade pad \"{}\" in the level", name);
    return nullptr;
}

} // namespace

// Null once the tutorial is past its end. The list has 20 stages at positions 0 to 19, so position
// 20 gives null and callers must test for it.
TutorialStage* Tutorial::CurrentStage() const {
    if (m_Stage < 0 || m_Stage >= static_cast<int>(m_Stages.size())) return nullptr;
    return m_Stages[static_cast<size_t>(m_Stage)];
}

void Tutorial::CreateStages() {
    // The order here is the order of play and also the meaning of the saved stage number. Moving
    // or inserting an entry changes where existing saves resume, and the stage constants used in
    // ActivateTutorialSpecificPreRequisites must still match.
    m_Stages = {&initialInvestmentStage,
                &buildShootingScene,
                &fabricateDisks,
                &pickUpDisksForProjector,
                &placeDisksForProjector,
                &buildChair,
                &customerLock,
                &sellTicket,
                &waitForCameraMan,
                &buildShippingStation,
                &pickUpDisksForShipping,
                &placeDisksForShipping,
                &fabricateDiskBoxForShipping,
                &pickUpDiskBoxForShipping,
                &placeDiskBoxForShipping,
                &waitForCounterWorker,
                &waitForShippingWorker,
                &upgradePlayerSpeed,
                &upgradePlayer,
                &buyWorker};
    const Game* game = Game::Instance();
    if (!game) {
        Log::Error("Tutorial {} finds no level root; its stages have nothing to guide to", GetNode().Name());
    } else {
        const Player* player = game->GetPlayer();
        BaseInventory* carried = player ? player->Inventory.Get() : nullptr;
        // Anything the level lacks becomes null from here on and is passed down as such; the stage
        // concerned logs it and completes when its turn comes, so one missing object does not
        // block the tutorial.
        ShootingCamera* firstCamera =
            game->ShootingCameras.empty() ? nullptr : game->ShootingCameras[0].Get();
        PlayerTrigger* cameraZone = firstCamera ? firstCamera->trigger.Get() : nullptr;
        ItemStack* discPile = firstCamera ? firstCamera->Factory.Get() : nullptr;
        CinemaProjector* projector = game->cinemaProjector.Get();
        CinemaCounter* counter = game->cinemaCounter.Get();
        ShippingCounter* shipping = game->shippingCounter.Get();
        const Cinema* cinema = Cinema::Instance();
        CustomerQueue* line = cinema ? cinema->CustomerQueue.Get() : nullptr;
        BossRoom* boss = BossRoom::Instance();
        HRRoom* hiring = HRRoom::Instance();

        initialInvestmentStage.OnStageLoad(game->startingCashPile.Get(), game->cashSpawnPointForStart.Get());
        buildShootingScene.OnStageLoad(Site(*game, "Shooting_Camera_Builder_One"));
        fabricateDisks.OnStageLoad(cameraZone, discPile, ItemVersion::MovieDisc, 4);
        // Picking up asks for 4 discs but the projector stage below for only 3, so one load is
        // enough with a disc to spare.
        pickUpDisksForProjector.OnStageLoad(discPile, carried, ItemVersion::MovieDisc, 4);
        placeDisksForProjector.OnStageLoad(projector ? projector->Storage.Get() : nullptr,
                                           ItemVersion::MovieDisc, 3);
        buildChair.OnStageLoad(Site(*game, "Chair_Builder"));
        customerLock.OnStageLoad(line);
        sellTicket.OnStageLoad(counter, line);
        waitForCameraMan.OnStageLoad(Pad(*game, "Shooting_Camera_Upgrade_One"),
                                     {Site(*game, "Chair_Builder")});
        buildShippingStation.OnStageLoad(Site(*game, "Shipping_Counter_Builder"));
        pickUpDisksForShipping.OnStageLoad(discPile, carried, ItemVersion::MovieDisc, 4);
        placeDisksForShipping.OnStageLoad(shipping ? shipping->InputStack.Get() : nullptr,
                                          ItemVersion::MovieDisc, 4);
        // The box stages count boxes: discs still in hand from the stage before are no box.
        fabricateDiskBoxForShipping.OnStageLoad(shipping ? shipping->trigger.Get() : nullptr,
                                                shipping ? shipping->OutputStack.Get() : nullptr,
                                                ItemVersion::Box, 1);
        pickUpDiskBoxForShipping.OnStageLoad(shipping ? shipping->OutputStack.Get() : nullptr, carried,
                                             ItemVersion::Box, 1);
        placeDiskBoxForShipping.OnStageLoad(ShippingStation::Instance(), ItemVersion::Box, 1);
        waitForCounterWorker.OnStageLoad(
            Pad(*game, "Cinema_Counter_Upgrade"),
            {Pad(*game, "Movie_Projector_Upgrade"), Site(*game, "Chair_Builder")});
        waitForShippingWorker.OnStageLoad(Pad(*game, "Shipping_Counter_Upgrade"),
                                          {Pad(*game, "Cinema_Counter_Upgrade"),
                                           Pad(*game, "Movie_Projector_Upgrade"),
                                           Site(*game, "Chair_Builder")});
        // Without the room these stages are never loaded. Their upgrade list stays empty, and
        // their start takes that as the sign to pass them over.
        if (boss) {
            upgradePlayerSpeed.OnStageLoad(true, 1, boss->TutorialTarget.Get(), boss, {&boss->PlayerSpeed});
            upgradePlayer.OnStageLoad(false, 3, boss->TutorialTarget.Get(), boss,
                                      {&boss->PlayerCapacity, &boss->PlayerIncome, &boss->PlayerSpeed});
        }
        if (hiring) buyWorker.OnStageLoad(true, 1, hiring->TutorialTarget.Get(), hiring, {&hiring->AIPrice});
    }
    for (TutorialStage* stage : m_Stages) {
        // The host is the component on which stages run their routines, so it has to be set before
        // a stage starts.
        stage->SetHost(*this);
        // Only the stage being played moves the tutorial on; a later one whose goal happens to
        // be met early (or is skipped) does not count twice.
        stage->onComplete.Subscribe([this, stage] {
            if (CurrentStage() == stage) TryIncreaseStage();
        });
    }
}

void Tutorial::LoadDefault() {
    CreateStages();
    m_Stage = 0;
    ActivateTutorial();
}

void Tutorial::LoadFromMemory(const TutorialSave& save) {
    CreateStages();
    m_Stage = save.Stage;
    // Valid numbers run from 0 to STAGE_COUNT inclusive, where STAGE_COUNT itself marks a finished
    // tutorial. A saved -1 becomes 0, and anything above STAGE_COUNT is brought down to it.
    if (save.Stage < 0) {
        Log::Error("Tutorial: saved stage {} is below 0; the tutorial starts afresh", save.Stage);
        m_Stage = 0;
    } else if (save.Stage > STAGE_COUNT) {
        Log::Error("Tutorial: saved stage {} is past the last ({}); the tutorial counts as done", save.Stage,
                   STAGE_COUNT);
        m_Stage = STAGE_COUNT;
    }
    ActivateTutorial();
}

void Tutorial::ShowHint(bool show) {
    const UIManager* ui = UIManager::Instance();
    UiText* hint = ui ? ui->TutorialHint.Get() : nullptr;
    if (!hint) return;
    // The text's parent is switched when it has one, so the panel around the hint goes with the
    // words; a text without a parent is switched itself.
    Node* panel = hint->GetNode().Parent() ? hint->GetNode().Parent() : &hint->GetNode();
    panel->SetActive(show);
}

// Called after a load and again when the last stage completes. An unfinished tutorial only gets
// its hint and level prepared here, as the stage itself starts on the first tick. A finished one
// is wound up.
void Tutorial::ActivateTutorial() {
    if (Game* game = Game::Instance()) {
        game->ScaleUpgradeObjectsByStages();
        // The subscription is made once, though this method can run twice; a second one would
        // rescale the upgrade pads twice for each stage completed.
        if (!m_ScaleOnStage) {
            Ref<Game> root = game;
            m_ScaleOnStage = onStageComplete.Subscribe([root] {
                if (Game* g = root.Get()) g->ScaleUpgradeObjectsByStages();
            });
        }
    }
    if (!IsComplete()) {
        ShowHint(true);
        // A save can resume on a stage that needs a room opened. No stage has just completed in
        // that case, so TryIncreaseStage has not done it.
        ActivateTutorialSpecificPreRequisites();
        return;
    }
    // The winding up below runs once, even if this is called again on a finished tutorial.
    if (m_Completed) return;
    TutorialStateLoad();
    m_Completed = true;
    ShowHint(false);
    if (const UIManager* ui = UIManager::Instance())
        if (TransformPointer* pointer = ui->TutorialPointer.Get()) pointer->GetNode().SetActive(false);
    if (PointingArrow* a = arrow.Get()) a->Turn(false);
    if (Game* game = Game::Instance()) game->TurnEverything(true);
}

void Tutorial::LoadTutorial() {
    if (PointingArrow* a = arrow.Get()) a->Turn(true);
    // Set before the stage starts, so the next tick updates the running stage instead of starting
    // it again.
    m_TutorialLoaded = true;
    LoadStage();
}

void Tutorial::LoadStage() {
    TutorialStage* stage = CurrentStage();
    if (!stage) return;
    const UIManager* ui = UIManager::Instance();
    UiText* hint = ui ? ui->TutorialHint.Get() : nullptr;
    PointingArrow* a = arrow.Get();
    const bool hasHint = !stage->Hint.empty();
    if (hasHint && hint) hint->SetText(stage->Hint);
    ShowHint(hasHint);
    // Hint and arrow are set before the stage starts. If it completes inside its start,
    // TryIncreaseStage hides the arrow, and setting it afterwards would bring it back during the
    // delay.
    if (a) a->ShowVisuals(hasHint);
    const int index = m_Stage;
    stage->OnStageStart();
    // A stage whose goal is met already completes inside its start; the next one has the arrow.
    if (m_Stage == index) AimArrow(*stage);
}

void Tutorial::AimArrow(const TutorialStage& stage) {
    // A null target is passed on as it is; free time uses this to leave the arrow without a goal.
    // The stage's offset counts only when ArrowOffset is set.
    if (PointingArrow* a = arrow.Get())
        a->SetTarget(stage.ArrowTarget.Get(), stage.ArrowOffset ? stage.offset : glm::vec3(0));
}

void Tutorial::ActivateTutorialSpecificPreRequisites() {
    switch (m_Stage) {
    case CINEMA_OPENS:
        if (Cinema* cinema = Cinema::Instance()) cinema->reachedRequireTutorialStage = true;
        break;
    case BOSS_ROOM_OPENS:
        if (BossRoom* boss = BossRoom::Instance()) {
            boss->UnlockRoom();
            // The room's first stage counts only this upgrade, so it is named as the one to leave
            // open. TryIncreaseStage lifts the lock when the stage is done.
            const UpgradeInfo* open[] = {&boss->PlayerSpeed};
            boss->LockButtons(open);
        }
        break;
    case HIRING_ROOM_OPENS:
        if (HRRoom* hiring = HRRoom::Instance()) {
            hiring->UnlockRoom();
            const UpgradeInfo* open[] = {&hiring->AIPrice};
            hiring->LockButtons(open);
        }
        break;
    default:
        break;
    }
}

// Moves on by one stage. The position changes first, so listeners of onStageComplete, among them
// the rescaling of upgrade pads, already see the new stage.
void Tutorial::TryIncreaseStage() {
    ++m_Stage;
    onStageComplete();
    // Old button locks are lifted before the new stage's preparations, which may set locks of
    // their own. The other way round, those would be undone at once.
    if (HRRoom* hiring = HRRoom::Instance()) hiring->UnlockButtons();
    if (BossRoom* boss = BossRoom::Instance()) boss->UnlockButtons();
    ActivateTutorialSpecificPreRequisites();
    if (IsComplete()) {
        ActivateTutorial();
        onTutorialComplete();
        TutorialStateLoad();
        if (GameManager* manager = GameManager::Instance()) manager->Save();
        return;
    }
    // Holds back OnTick, so the next stage gets no updates before its start has run.
    m_IsDelay = true;
    if (PointingArrow* a = arrow.Get()) a->ShowVisuals(false);
    const TutorialStage* next = CurrentStage();
    // Skipping can complete several stages in a row, each asking for a delayed start. Stopping the
    // earlier wait leaves a single start, for the stage that is current at the end.
    m_Delay.Stop();
    m_Delay = StartRoutine(StartAfter(next ? next->StageDelay : 0.0f));
}

Routine Tutorial::StartAfter(float delay) {
    // A negative authored delay counts as none.
    co_await WaitRealSeconds{std::max(0.0f, delay)};
    // Cleared before the stage starts, not after: a stage that completes inside its start sets the
    // flag again for the next delay, and clearing it later would let OnTick run a stage that has
    // not started.
    m_IsDelay = false;
    LoadStage();
}

void Tutorial::OnTick(float) {
    if (IsComplete()) return;
    // The first stage starts on the first frame, once every station has started: the hall
    // moves its seat site on start, and that drops what subscribed to the site before.
    if (!m_TutorialLoaded) {
        LoadTutorial();
        return;
    }
    if (m_IsDelay) return;
    TutorialStage* stage = CurrentStage();
    if (!stage) return;
    stage->OnStageUpdate();
    // A stage may find its target after it started: after a restart the first customer walks
    // in only once the customer stage runs.
    const PointingArrow* a = arrow.Get();
    // The update may have completed the stage, so it must still be current and not in a delay
    // before the arrow follows it. Comparing targets means the arrow is aimed again only when the
    // target has changed.
    if (a && CurrentStage() == stage && !m_IsDelay && a->Target() != stage->ArrowTarget.Get())
        AimArrow(*stage);
}

void Tutorial::Skip() {
    // Each stage left completes as it becomes the current one. One that waits for its own event
    // (a started customer or ticket stage) holds the rest: skipped before their turn they would
    // have completed already, and never move the tutorial on when it comes.
    while (!IsComplete()) {
        const int before = m_Stage;
        if (TutorialStage* stage = CurrentStage()) stage->OnStageSkip();
        // An unchanged position means the stage did not complete on being skipped; without this
        // break the loop would never end.
        if (m_Stage == before) break;
    }
}

} // namespace mq
