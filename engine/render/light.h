#pragma once
#include <glm/glm.hpp>

#include "engine/scene/component.h"

namespace mq {

constexpr float DEFAULT_SHADOW_STRENGTH = 0.35f;

// The sun: light shining along its node's forward, with a soft ambient fill so faces turned
// away stay readable. It also sets how dark and where the renderers' blob shadows fall.
class Light : public Component {
    MQ_COMPONENT(Light)
public:
    glm::vec3 colour{1.0f, 0.97f, 0.92f};
    float intensity = 1;
    glm::vec3 ambient{0.42f, 0.44f, 0.50f};
    float shadowStrength = DEFAULT_SHADOW_STRENGTH; // darkness of a blob shadow right under its caster
    float groundHeight = 0;                         // the height of the ground the blob shadows lie on

    static void Describe(Fields<Light>& f) {
        f.Add("colour", &Light::colour);
        f.Add("intensity", &Light::intensity);
        f.Add("ambient", &Light::ambient);
        f.Add("shadowStrength", &Light::shadowStrength);
        f.Add("groundHeight", &Light::groundHeight);
    }
};

} // namespace mq
