#pragma once
#include <glm/glm.hpp>

#include "engine/effects/particle_emitter.h"
#include "engine/scene/component.h"

namespace mq {

// Puffs of dust behind a walking character: a puff of three or four particles each time the
// character has gone ejectionDistanceDelta since the last one. Puffs are bigger the sooner
// they follow each other, so a faster character puffs more often and bigger.
class DustParticleController : public Component {
    MQ_COMPONENT(DustParticleController)
public:
    Ref<ParticleEmitter> system;
    Ref<Node> characterTransform; // whose walk raises the dust; this node if not set
    float ejectionDistanceDelta = 0.6f;
    float particleBaseSise = 0.25f;
    float particleSizeMultiplierBySpeed = 1.5f;
    float movementDelta = 0; // seconds since the last puff
    glm::vec3 lastOptimalPosition{0};
    ParticleEmitOverrides emitParams;
    static void Describe(Fields<DustParticleController>& f) {
        f.Add("system", &DustParticleController::system)
            .Add("characterTransform", &DustParticleController::characterTransform)
            .Add("ejectionDistanceDelta", &DustParticleController::ejectionDistanceDelta)
            .Add("particleBaseSise", &DustParticleController::particleBaseSise)
            .Add("particleSizeMultiplierBySpeed", &DustParticleController::particleSizeMultiplierBySpeed)
            .Add("emitParams", &DustParticleController::emitParams);
    }

    void OnCreate() override;
    void OnTick(float dt) override;
};

} // namespace mq
