#include "app/stage_shot.h"

#include "game/level/game.h" // the stations the tutorial's stages hold
#include "game/presentation/camera/camera_manager.h"
#include "game/tutorial/tutorial.h"

namespace mq {

bool ShowsTutorialStage(int stage) {
    const Tutorial* tutorial = Tutorial::Instance();
    if (!tutorial || tutorial->Stage() != stage) return false;
    if (!tutorial->IsComplete()) {
        const TutorialStage* current = tutorial->CurrentStage();
        if (tutorial->IsDelaying() || !current || !current->StageStarted) return false;
    }
    const CameraManager* camera = CameraManager::Instance();
    return !camera || (!camera->IsGliding() && !camera->IsInputLocked());
}

} // namespace mq
