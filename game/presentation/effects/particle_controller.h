#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/effects/particle_emitter.h"
#include "engine/scene/component.h"

namespace mq {

// The level's shared bursts: the dust that marks a building going up.
class ParticleController : public Component {
    MQ_COMPONENT(ParticleController)
public:
    std::vector<Ref<ParticleEmitter>> buildingVFXParticleSystems;
    Ref<Node> BuildingParticleTransform; // moved to the building before the burst plays
    static void Describe(Fields<ParticleController>& f) {
        f.Add("buildingVFXParticleSystems", &ParticleController::buildingVFXParticleSystems)
            .Add("BuildingParticleTransform", &ParticleController::BuildingParticleTransform);
    }

    void PlayBuildingParticleEmision(glm::vec3 position);
};

} // namespace mq
