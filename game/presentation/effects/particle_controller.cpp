/*
 * One call moves the shared spot first and then stops and restarts each burst, so calling again
 * mid-burst begins it anew; unset entries are skipped.
 */
#include "game/presentation/effects/particle_controller.h"

namespace mq {

MQ_REGISTER_COMPONENT(ParticleController);

void ParticleController::PlayBuildingParticleEmision(glm::vec3 position) {
    if (Node* spot = BuildingParticleTransform.Get()) spot->GetTransform().SetPosition(position);
    for (const Ref<ParticleEmitter>& ref : buildingVFXParticleSystems)
        if (ParticleEmitter* burst = ref.Get()) {
            burst->Stop(true);
            burst->Play();
        }
}

} // namespace mq
