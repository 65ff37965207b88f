/*
 * Spawns, moves and retires the particles of one emitter. Play, Emit and Simulate all create
 * particles through Spawn, which enforces the limit and draws from the EffectsSystem's generator.
 * Simulate ages and removes particles first, then emits new ones, then checks whether playing has
 * ended. Two flags carry the state: emitting covers the cycle, while playing lasts until the final
 * particle is gone too. The order of random draws is part of a repeatable run, so reordering them
 * changes the results.
 */
#include "engine/effects/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/log.h"
#include "engine/effects/effects_system.h"
#include "engine/scene/scene.h"

namespace mq {

MQ_REGISTER_COMPONENT(ParticleEmitter);

namespace {
float Draw(Random& random, glm::vec2 range) {
    // Sorted first because Range returns its first argument when the bounds are reversed: {3, 1}
    // would otherwise always give 3.
    return random.Range(std::min(range.x, range.y), std::max(range.x, range.y));
}
} // namespace

const ParticleMaterial& ParticleEmitter::DefaultMaterial() {
    static const ParticleMaterial plain;
    return plain;
}

void ParticleEmitter::OnCreate() {
    m_Effects = &GetScene()->Service<EffectsSystem>();
}

void ParticleEmitter::OnEnable() {
    m_Effects->Add(*this);
    if (playOnEnable) Play();
}

void ParticleEmitter::OnDisable() {
    m_Effects->Remove(*this);
    m_Particles.clear();
    m_Playing = m_Emitting = false;
}

void ParticleEmitter::Play() {
    if (!m_Effects || !IsActiveAndEnabled()) {
        Log::Warning("Particle emitter on '{}' cannot play while it is switched off", GetNode().Name());
        return;
    }
    // Tests emitting, not playing, so a new cycle can start while old particles are still in the
    // air; onStopped then waits for both.
    if (m_Emitting) return;
    m_Playing = m_Emitting = true;
    m_CycleTime = 0;
    m_RateCarry = 0;
    Spawn(burst, nullptr);
}

void ParticleEmitter::Stop(bool clear) {
    m_Emitting = false;
    if (clear) m_Particles.clear();
}

void ParticleEmitter::Emit(int count) {
    Spawn(count, nullptr);
}
void ParticleEmitter::Emit(int count, const ParticleEmitOverrides& overrides) {
    Spawn(count, &overrides);
}

void ParticleEmitter::Spawn(int count, const ParticleEmitOverrides* overrides) {
    if (!m_Effects) return;
    // Negative when maxParticles was lowered below the number alive; the count check below then
    // adds nothing.
    int room = std::max(0, maxParticles) - static_cast<int>(m_Particles.size());
    count = std::min(count, room);
    if (count <= 0) return;
    Random& random = m_Effects->GetRandom();
    const Transform& t = GetTransform();
    float cosSpread = std::cos(glm::radians(std::clamp(spread, 0.0f, 180.0f)));
    for (int i = 0; i < count; ++i) {
        // A direction in the cone around local up, and a start point in the ball.
        float cosTheta = random.Range(cosSpread, 1.0f);
        float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
        float phi = random.Range(0.0f, glm::two_pi<float>());
        glm::vec3 direction{sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
        glm::vec3 offset(0);
        if (radius > 0) {
            float z = random.Range(-1.0f, 1.0f);
            float a = random.Range(0.0f, glm::two_pi<float>());
            float r = std::sqrt(std::max(0.0f, 1 - z * z));
            // Volume grows with the cube of the distance, so the cube root fills the ball evenly:
            // a draw of 0.125 lands at half the radius.
            offset = glm::vec3(r * std::cos(a), z, r * std::sin(a)) * (radius * std::cbrt(random.Value()));
        }
        Particle p;
        if (worldSpace) {
            p.position = t.Position() + t.Rotation() * offset;
            p.velocity = t.Rotation() * direction * Draw(random, speed);
        } else {
            p.position = offset;
            p.velocity = direction * Draw(random, speed);
        }
        p.lifetime =
            overrides && overrides->startLifetime > 0 ? overrides->startLifetime : Draw(random, lifetime);
        p.startSize = overrides && overrides->startSize > 0 ? overrides->startSize : Draw(random, startSize);
        p.startColour = overrides && overrides->overrideColour ? overrides->colour : startColour;
        m_Particles.push_back(p);
    }
}

void ParticleEmitter::Simulate(float dt) {
    if (dt < 0) dt = 0;
    glm::vec3 fall{0, -GRAVITY * gravity, 0};
    // Gravity points down in the world, so particles kept in the node's space need it turned into
    // that space.
    if (!worldSpace) fall = GetTransform().InverseTransformDirection(fall);
    for (Particle& p : m_Particles) {
        p.age += dt;
        p.velocity += fall * dt;
        p.position += p.velocity * dt;
    }
    // Written as a negation so that a NaN age or lifetime also removes the particle. Running
    // before emission lets new particles start the next step at age 0.
    std::erase_if(m_Particles, [](const Particle& p) { return !(p.age < p.lifetime); });

    if (m_Emitting) {
        m_CycleTime += dt;
        if (rate > 0) {
            // The fraction carries over between steps: rate 20 with dt 0.125 gives 2.5, so 2 spawn
            // and 0.5 stays; the next step reaches 3. Particles refused by the limit are not
            // carried.
            m_RateCarry += rate * dt;
            int n = static_cast<int>(m_RateCarry);
            m_RateCarry -= static_cast<float>(n);
            Spawn(n, nullptr);
        }
        if (m_CycleTime >= duration) {
            // The remainder keeps the rhythm: at duration 1, a time of 1.25 becomes 0.25. A step
            // spanning several cycles still gives one burst. Looping with duration 0 takes neither
            // branch and goes on emitting at its rate.
            if (looping && duration > 0) {
                m_CycleTime = std::fmod(m_CycleTime, duration);
                Spawn(burst, nullptr);
            } else if (!looping) {
                m_Emitting = false;
            }
        }
    }

    if (m_Playing && !m_Emitting && m_Particles.empty()) {
        // Cleared before the event, so a listener that calls Play starts a new cycle whose flag is
        // not overwritten.
        m_Playing = false;
        onStopped.Raise();
    }
}

float ParticleEmitter::SizeOf(const Particle& p) const {
    // A start size of 0.4 with endSize 0.5 is 0.3 at half life.
    return p.startSize * (1 + (endSize - 1) * p.Life());
}

glm::vec4 ParticleEmitter::ColourOf(const Particle& p) const {
    glm::vec4 tint = glm::mix(glm::vec4(1), endTint, p.Life());
    return p.startColour * tint * ShownMaterial().colour;
}

glm::vec3 ParticleEmitter::WorldPositionOf(const Particle& p) const {
    return worldSpace ? p.position : GetTransform().TransformPoint(p.position);
}

} // namespace mq
