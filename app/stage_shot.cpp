#include "app/stage_shot.h"

#include "game/level/game.h" // the stations the tutorial's stages hold
#include "game/presentation/camera/camera_manager.h"
#include "game/tutorial/tutorial.h"

namespace mq {

bool ShowsTutorialStage(int stage) {
    const Tutorial* tutorial = Tutorial::Instance();
    if (!tutorial || tutorial->Stage() != stage) return false;
    // Between stages the director waits out the next one's delay with the arrow hidden; the
    // stage starts, hint and arrow up, as the wait ends. (A frame has run every start by now.)
    if (tutorial->IsDelaying()) return false;
    const CameraManager* camera = CameraManager::Instance();
    return !camera || (!camera->IsGliding() && !camera->IsInputLocked());
}

} // namespace mq
