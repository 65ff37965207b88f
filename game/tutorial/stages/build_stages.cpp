/*
 * Stages that end on a purchase: a building site, an upgrade pad, or a free stretch around one
 * pad. The tutorial hands over the targets in OnStageLoad, long before play reaches them, so
 * OnStageStart fetches them again and completes at once when one is gone. Otherwise a start sets
 * the arrow, subscribes to the purchase event and guides the player; that event then calls
 * Complete. Skipping a build or upgrade stage forces the purchase itself, so the level ends up as
 * if the player had paid.
 */
#include "game/tutorial/stages/build_stages.h"

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_system.h"
#include "game/buildings/builder.h"
#include "game/buildings/upgrade_object.h"
#include "game/level/game.h"
#include "game/presentation/camera/camera_manager.h"

namespace mq {

namespace {
// Without the camera's glide a target still pops up, so the player sees where to go.
void PopUp(Node& node) {
    Scene* scene = node.GetScene();
    // Leaving before the scale is touched matters: without a scene there is no tween to bring the
    // node back from zero size, and it would stay invisible.
    if (!scene) return;
    node.GetTransform().SetLocalScale(glm::vec3(0));
    scene->Service<TweenSystem>().Scale(node, 1.0f, 1.0f).SetEase(Ease::OutBack);
}
} // namespace

void TutorialBuildStage::OnStageLoad(Builder* site) {
    m_Builder = site;
}

void TutorialBuildStage::OnStageStart() {
    TutorialStage::OnStageStart();
    Builder* site = m_Builder.Get();
    if (!site) {
        Log::Error("Tutorial: a build stage has no construction site; it is passed over");
        Complete();
        return;
    }
    ArrowTarget = &site->GetNode();
    // Bought before a restart: the site loaded closed, its building standing.
    const Building* building = site->building.Get();
    if (site->IsComplete() || (building && building->IsBuilt())) {
        Complete();
        return;
    }
    // Subscribed only after the built check above, because a site that already stands has no
    // further purchase to wait for.
    Hook(site->onComplete.Subscribe([this](Builder&, Building&) { Complete(); }));
    Guide(site->GetNode(), true, {site}, !CameraZoom);
    if (!CameraZoom) {
        if (Node* first = site->GetNode().Child(0)) PopUp(*first);
    }
}

void TutorialBuildStage::OnStageSkip() {
    if (Builder* site = m_Builder.Get()) site->ForceBuild();
    // A started stage is left to the subscription made in OnStageStart. One skipped before its
    // start has no subscription yet, so it must complete here.
    if (!StageStarted) Complete();
}

void TutorialUpgradeStage::OnStageLoad(UpgradeObject* pad) {
    m_Upgrade = pad;
}

void TutorialUpgradeStage::OnStageStart() {
    TutorialStage::OnStageStart();
    Log::Error("upgrade stage");
    UpgradeObject* pad = m_Upgrade.Get();
    if (!pad) {
        Complete();
        return;
    }
    ArrowTarget = &pad->GetNode();
    Hook(pad->onUpgrade.Subscribe([this] { Complete(); }));
    Guide(pad->GetNode(), true, {pad});
    if (!CameraZoom) PopUp(pad->GetNode());
}

void TutorialUpgradeStage::OnStageSkip() {
    if (UpgradeObject* pad = m_Upgrade.Get()) pad->ForceUpgrade();
    if (!StageStarted) Complete();
}

void TutorialFreeTimeStage::OnStageLoad(UpgradeObject* pad, std::vector<const Component*> others) {
    m_upgradeObject = pad;
    components.clear();
    if (pad) components.push_back(pad);
    // The caller's lookups give null for a name the level lacks; such entries are dropped here, so
    // the list holds only real components.
    for (const Component* c : others)
        if (c) components.push_back(c);
}

void TutorialFreeTimeStage::OnStageStart() {
    TutorialStage::OnStageStart();
    UpgradeObject* pad = m_upgradeObject.Get();
    if (!pad) {
        Log::Error("Tutorial: a free-time stage has no upgrade pad; it is passed over");
        Complete();
        return;
    }
    ArrowTarget = nullptr; // free time: no arrow
    Hook(pad->onUpgrade.Subscribe([this] { Complete(); }));
    // The camera calls back later, when the pad may be gone, so the callback holds a Ref and
    // checks it instead of keeping the raw pointer.
    Ref<UpgradeObject> shown = pad;
    PointAt(nullptr);
    CameraManager* camera = CameraManager::Instance();
    if (CameraZoom && camera)
        camera->BounceOnTarget(
            pad->GetNode(), true, CameraLockDuration, CameraLockDistance,
            [shown] {
                if (UpgradeObject* p = shown.Get()) p->ScaleUpgradeObject();
            },
            true);
    else
        pad->ScaleUpgradeObject();
    if (Game* game = Game::Instance()) game->TurnEverything(false, components);
}

} // namespace mq
