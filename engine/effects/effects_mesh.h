#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace mq {

class EffectsSystem;
class ParticleEmitter;
struct CameraView;

struct EffectVertex {
    glm::vec3 position{0};
    glm::vec2 uv{0};     // 0 to 1 across a particle's quad
    uint32_t colour = 0; // RGBA, 8 bits each, red in the lowest byte
    float shape = 0;     // a ParticleShape value
};

// The scene's particles and lines for one camera, as triangles that face it: a square per
// particle, a band per line. Blended triangles are ordered far to near; additive ones need no
// order. Gathered without any graphics device, so it is the same headless.
struct EffectsMesh {
    std::vector<EffectVertex> vertices;
    std::vector<uint32_t> blended;
    std::vector<uint32_t> additive;
    void Clear() {
        vertices.clear();
        blended.clear();
        additive.clear();
    }
};

class EffectsMeshBuilder {
public:
    // Storage is reused, so building a steady scene does not allocate.
    void Build(const EffectsSystem& effects, const CameraView& camera, EffectsMesh& out);

private:
    struct Sprite {
        float depth;
        uint32_t order;
        const ParticleEmitter* emitter;
        uint32_t index;
    };
    std::vector<Sprite> m_Sprites;
};

} // namespace mq
