#include "game/tutorial/stages/people_stages.h"

#include "engine/core/log.h"
#include "game/buildings/worker_building.h"
#include "game/characters/customer/cinema_customer.h"
#include "game/characters/customer/customer_queue.h"
#include "game/level/game.h"
#include "game/presentation/camera/camera_manager.h"

namespace mq {

void TutorialCharacterLockStage::OnStageLoad(CustomerQueue* line) {
    m_targetLocation = line;
}

void TutorialSellStage::OnStageLoad(WorkerBuilding* counter, CustomerQueue* line) {
    m_targetLocation = counter;
    m_sellTo = line;
}

void TutorialCharacterLockStage::OnStageStart() {
    TutorialStage::OnStageStart();
    if (!m_targetLocation) {
        Log::Error("Tutorial: the customer stage has no line; it is passed over");
        Complete();
        return;
    }
    if (Game* game = Game::Instance()) game->TurnEverything(false, {});
    PointAt(nullptr);
    m_Shown = false;
    OnStageUpdate();
}

// The line is empty until the cinema opens with this stage, so the first customer may still be
// on the way: the camera goes to them as soon as they are in the line.
void TutorialCharacterLockStage::OnStageUpdate() {
    if (m_Shown || !StageStarted) return;
    const CustomerQueue* line = m_targetLocation.Get();
    CinemaCustomer* first = line ? line->FirstCustomer() : nullptr;
    if (!first) return;
    m_Shown = true;
    ArrowTarget = &first->GetNode();
    CameraManager* camera = CameraManager::Instance();
    if (!CameraZoom || !camera) {
        Complete();
        return;
    }
    Ref<Component> host = Host();
    // Done once the camera is back on the player, so the next stage starts with the stick free.
    camera->BounceOnTarget(
        first->GetNode(), true, CameraLockDuration, CameraLockDistance,
        [this, host] {
            if (host) Complete();
        },
        false);
}

void TutorialSellStage::OnStageStart() {
    TutorialStage::OnStageStart();
    WorkerBuilding* counter = m_targetLocation.Get();
    const CustomerQueue* line = m_sellTo.Get();
    CinemaCustomer* first = line ? line->FirstCustomer() : nullptr;
    if (!counter || !first) {
        Log::Error("Tutorial: the ticket stage has no counter or no customer; it is passed over");
        Complete();
        return;
    }
    ArrowTarget = &counter->GetNode();
    Hook(first->onTicketReceived.Subscribe([this] { Complete(); }));
    Guide(counter->GetNode(), false, {counter});
}

} // namespace mq
