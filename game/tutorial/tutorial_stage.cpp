/*
 * Turns the player's eye to a stage's target through camera, pointer and switched-off sites, and
 * raises the stage's completion.
 */
#include "game/tutorial/tutorial_stage.h"

#include "engine/scene/node.h"
#include "game/level/game.h"
#include "game/presentation/camera/camera_manager.h"
#include "game/presentation/pointers/transform_pointer.h"
#include "game/presentation/ui/ui_manager.h"

namespace mq {

void TutorialStage::Complete() {
    // Dropped before the raise, so nothing a subscriber sets off can complete the stage again
    // through a hook.
    m_Hooks.clear();
    onComplete();
    onComplete.Clear();
}

void TutorialStage::Guide(Node& target, bool doAppear, const std::vector<const Component*>& keepOn,
                          bool pointWithoutZoom) {
    PointAt(nullptr);
    CameraManager* camera = CameraManager::Instance();
    if (CameraZoom && camera) {
        Ref<Node> shown = &target;
        // The pointer comes on once the camera is back on the player and the stick free.
        camera->BounceOnTarget(
            target, true, CameraLockDuration, CameraLockDistance, [shown] { PointAt(shown.Get()); },
            doAppear);
    } else if (pointWithoutZoom) {
        // Also reached with CameraZoom set but no camera manager, so the target still gets its
        // pointer.
        PointAt(&target);
    }
    // Runs at once, without waiting for the glide's callback.
    if (Game* game = Game::Instance()) game->TurnEverything(false, keepOn);
}

void TutorialStage::PointAt(Node* target) {
    UIManager* ui = UIManager::Instance();
    TransformPointer* pointer = ui ? ui->TutorialPointer.Get() : nullptr;
    // With no UI or no pointer the stage is still guided, just without one.
    if (!pointer) return;
    if (target)
        pointer->SetTarget(target);
    else
        pointer->GetNode().SetActive(false);
}

} // namespace mq
