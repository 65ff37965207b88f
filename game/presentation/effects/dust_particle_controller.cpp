/*
 * Distance walked decides when a puff comes, and the time since the last one decides only how big
 * it is.
 */
#include "game/presentation/effects/dust_particle_controller.h"

#include <algorithm>

#include "engine/scene/scene.h"

namespace mq {

MQ_REGISTER_COMPONENT(DustParticleController);

void DustParticleController::OnCreate() {
    if (!characterTransform) characterTransform = &GetNode();
}

void DustParticleController::OnTick(float dt) {
    movementDelta += dt;
    if (!characterTransform || !system) return;
    const glm::vec3 at = characterTransform->GetTransform().Position();
    const glm::vec3 gone = at - lastOptimalPosition;
    if (glm::dot(gone, gone) <= ejectionDistanceDelta * ejectionDistanceDelta) return;
    lastOptimalPosition = at;
    // With the default sizes, a puff 0.2 seconds after the last starts at 0.25 * 1.3 = 0.325;
    // after a second or more it stays at 0.125.
    emitParams.startSize =
        particleBaseSise * (particleSizeMultiplierBySpeed - std::clamp(movementDelta, 0.0f, 1.0f));
    system->Emit(GetScene()->GetRandom().Range(3, 5), emitParams);
    movementDelta = 0;
}

} // namespace mq
