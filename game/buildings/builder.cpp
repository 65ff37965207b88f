/*
 * Runs a construction site from opening to the finished building. Load either closes the site or
 * arms its receiver with the building's price; when the receiver reports its delayed completion,
 * TryToBuild builds, closes the site and tells the onComplete listeners. ForceBuild only completes
 * the receiver and leaves the building itself to that same path.
 */
#include "game/buildings/builder.h"

#include "engine/scene/scene.h"
#include "engine/tween/tween_system.h"
#include "game/core/game.h"
#include "game/presentation/effects/particle_controller.h"
#include "game/presentation/sound/sound_manager.h"

namespace mq {

MQ_REGISTER_COMPONENT(Builder);

namespace {
constexpr float APPEAR_TIME = 1.0f;
} // namespace

void Builder::SetActive(bool active) {
    if (receiver) receiver->SetActive(active);
}

void Builder::Load(bool resetReceiver) {
    if (!building || building->IsBuilt()) {
        Close();
        return;
    }
    GetNode().SetActive(true);
    if (!receiver) return;
    const BuildingConfig& config = building->Config();
    receiver->Load(resetReceiver, building->Price(), config.ResourceType, config.BuildingName,
                   config.Description);
    receiver->onDelayedComplete.Subscribe([this] { TryToBuild(); });
}

void Builder::SetBuilding(Building& b, bool resetReceiver) {
    // Drops the listeners of the site's previous building, so new ones must subscribe after this
    // call.
    onComplete.Clear();
    building = &b;
    Load(resetReceiver);
}

void Builder::TryToBuild() {
    if (!IsComplete() || !building) return;
    Building& built = *building;
    built.Build(true);
    const glm::vec3 at = built.GetTransform().Position();
    if (Game* game = Game::Instance())
        if (ParticleController* effects = game->particleController.Get())
            effects->PlayBuildingParticleEmision(at);
    // Closed before the listeners run: one that calls SetBuilding reopens the site, and closing
    // afterwards would hide it again.
    Close();
    onComplete(*this, built);
    if (SoundManager* sound = SoundManager::Instance()) sound->Play(SoundType::BuildingBuild, at);
}

void Builder::ForceBuild() {
    if (receiver) receiver->ForceComplete();
}

bool Builder::ShouldAppear(int stage) const {
    const Building* b = building.Get();
    if (!b) return false;
    // A stage gate overrides the prerequisite: with unlocksAt at 3, stage 3 gives false, and stage
    // 4 gives true while the building is unbuilt.
    if (unlocksAt != -1) return unlocksAt < stage && !b->IsBuilt();
    return b->requiresPrerequisite ? b->prerequisiteIsBuilt : !b->IsBuilt();
}

void Builder::ScaleBuilderObject() {
    if (!receiver || !GetScene()) return;
    Node& zone = receiver->GetNode();
    zone.SetActive(true);
    GetScene()->Service<TweenSystem>().Scale(zone, 1.0f, APPEAR_TIME);
}

void Builder::Close() {
    GetNode().SetActive(false);
}

void Builder::OnStart() {
    if (automaticLoad) Load(false);
}

} // namespace mq
