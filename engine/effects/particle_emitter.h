#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/effects/particle_material.h"
#include "engine/scene/component.h"
#include "engine/scene/event.h"

namespace mq {

class EffectsSystem;

struct Particle {
    glm::vec3 position{0}; // in the world, or in the emitter's space when it simulates locally
    glm::vec3 velocity{0};
    float age = 0;
    float lifetime = 1;
    float startSize = 1;
    glm::vec4 startColour{1};

    float Life() const { return lifetime > 0 ? glm::clamp(age / lifetime, 0.0f, 1.0f) : 1.0f; } // 0 to 1
};

// Settings for one call of Emit that replace the emitter's own (a dust puff sized by speed).
// A size or lifetime of 0 or less keeps the emitter's.
struct ParticleEmitOverrides {
    float startSize = 0;
    float startLifetime = 0;
    bool overrideColour = false;
    glm::vec4 colour{1, 1, 1, 1};

    static void Describe(Fields<ParticleEmitOverrides>& f) {
        f.Add("startSize", &ParticleEmitOverrides::startSize);
        f.Add("startLifetime", &ParticleEmitOverrides::startLifetime);
        f.Add("overrideColour", &ParticleEmitOverrides::overrideColour);
        f.Add("colour", &ParticleEmitOverrides::colour);
    }
};

// A burst or stream of small camera-facing sprites, simulated on the CPU in the late step of
// each frame (after everything has moved), on game time.
//
// Playing runs an emission cycle: `burst` particles at once, then `rate` per second, for
// `duration` seconds (again and again when looping). Each particle leaves the node within
// `radius`, inside a cone of `spread` degrees around the node's up axis, at a speed drawn from
// `speed`, falls with `gravity` times the world's gravity, and lives a time drawn from
// `lifetime`; over its life its size goes from its start size to `endSize` times that, and its
// colour from `startColour` to `startColour` × `endTint`. The shared material's colour
// multiplies the result.
//
// The emitter is playing from Play until its emission has ended (the cycle ran out, or Stop)
// and its last particle has died; then it raises onStopped once, in that frame's step. Emit
// adds particles without playing. Switching the node off clears every particle and ends
// playing without a notification.
class ParticleEmitter : public Component {
    MQ_COMPONENT(ParticleEmitter)
public:
    float duration = 1;
    bool looping = false;
    bool playOnEnable = false;
    int burst = 10;
    float rate = 0;
    glm::vec2 lifetime{0.6f, 1.0f};
    glm::vec2 speed{1, 3};
    glm::vec2 startSize{0.2f, 0.4f};
    float endSize = 1;
    glm::vec4 startColour{1, 1, 1, 1};
    glm::vec4 endTint{1, 1, 1, 0};
    float gravity = 0;
    float spread = 30;
    float radius = 0;
    int maxParticles = 100;
    bool worldSpace = true;                     // false: particles move with the node
    std::shared_ptr<ParticleMaterial> material; // none shows the plain default

    static void Describe(Fields<ParticleEmitter>& f) {
        f.Add("duration", &ParticleEmitter::duration);
        f.Add("looping", &ParticleEmitter::looping);
        f.Add("playOnEnable", &ParticleEmitter::playOnEnable);
        f.Add("burst", &ParticleEmitter::burst);
        f.Add("rate", &ParticleEmitter::rate);
        f.Add("lifetime", &ParticleEmitter::lifetime);
        f.Add("speed", &ParticleEmitter::speed);
        f.Add("startSize", &ParticleEmitter::startSize);
        f.Add("endSize", &ParticleEmitter::endSize);
        f.Add("startColour", &ParticleEmitter::startColour);
        f.Add("endTint", &ParticleEmitter::endTint);
        f.Add("gravity", &ParticleEmitter::gravity);
        f.Add("spread", &ParticleEmitter::spread);
        f.Add("radius", &ParticleEmitter::radius);
        f.Add("maxParticles", &ParticleEmitter::maxParticles);
        f.Add("worldSpace", &ParticleEmitter::worldSpace);
        f.Add("material", &ParticleEmitter::material);
    }

    static constexpr float GRAVITY = 9.81f;

    Event<> onStopped;

    // Starts an emission cycle; does nothing while one is running. Refused (with a warning)
    // while the emitter is not active in a running scene.
    void Play();
    // Ends the emission; the particles in the air live on unless `clear`.
    void Stop(bool clear = false);
    bool IsPlaying() const { return m_Playing; }
    bool IsEmitting() const { return m_Emitting; }

    // Adds `count` particles now (0 or less adds none; never more than maxParticles alive).
    void Emit(int count);
    void Emit(int count, const ParticleEmitOverrides& overrides);
    void Clear() { m_Particles.clear(); }

    void SetMaterial(std::shared_ptr<ParticleMaterial> m) { material = std::move(m); }
    const ParticleMaterial& ShownMaterial() const { return material ? *material : DefaultMaterial(); }
    static const ParticleMaterial& DefaultMaterial();

    const std::vector<Particle>& Particles() const { return m_Particles; }
    float SizeOf(const Particle& p) const;
    glm::vec4 ColourOf(const Particle& p) const; // material colour included
    glm::vec3 WorldPositionOf(const Particle& p) const;

    // One step of the simulation; the scene runs it in the late step.
    void Simulate(float dt);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLateTick(float dt) override { Simulate(dt); }

private:
    void Spawn(int count, const ParticleEmitOverrides* overrides);

    EffectsSystem* m_Effects = nullptr;
    std::vector<Particle> m_Particles;
    float m_CycleTime = 0;
    float m_RateCarry = 0;
    bool m_Playing = false;
    bool m_Emitting = false;
};

} // namespace mq
