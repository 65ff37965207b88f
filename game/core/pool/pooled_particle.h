#pragma once
#include <memory>
#include <string>

#include "engine/effects/particle_emitter.h"
#include "engine/library/ref_codec.h"
#include "engine/scene/event.h"
#include "game/core/pool/pooled_object.h"

namespace mq {

// A particle effect handed out by the pool: it plays when spawned and goes back to the pool
// by itself once its emitter has stopped.
class PooledParticle : public PooledObject {
    MQ_COMPONENT(PooledParticle)
public:
    std::string particleName = "Pooled_Particle";

    static void Describe(Fields<PooledParticle>& f) { f.Add("particleName", &PooledParticle::particleName); }

    std::string PoolingName() const override { return particleName; }
    void OnPoolSpawn() override;
    void OnPoolReturn() override;

    // The look of every particle of this effect.
    void SetMaterial(std::shared_ptr<ParticleMaterial> material);
    // The emitter on the same node, or null (with an error) when there is none.
    ParticleEmitter* Emitter();

    void OnCreate() override;

private:
    void OnStopped();

    ParticleEmitter* m_Ps = nullptr;
    Subscription m_Stopped;
};

} // namespace mq
