#include "game/core/pool/pooled_particle.h"

#include "engine/core/log.h"
#include "game/core/pool/object_pool.h"

namespace mq {

MQ_REGISTER_COMPONENT(PooledParticle);

ParticleEmitter* PooledParticle::Emitter() {
    if (!m_Ps) {
        m_Ps = GetComponent<ParticleEmitter>();
        if (!m_Ps) Log::Error("Pooled particle {} has no particle emitter on its object", GetNode().Name());
    }
    return m_Ps;
}

void PooledParticle::OnCreate() {
    ParticleEmitter* emitter = Emitter();
    if (!emitter) return;
    // Subscribed once for the object's whole life: the stop comes while the emitter raises
    // it, and changing the subscription then would copy the handler list.
    m_Stopped = emitter->onStopped.Subscribe([this] { OnStopped(); });
}

void PooledParticle::OnPoolSpawn() {
    GetNode().SetActive(true);
    if (ParticleEmitter* emitter = Emitter()) emitter->Play();
}

void PooledParticle::OnPoolReturn() {
    GetNode().SetActive(false);
}

void PooledParticle::SetMaterial(std::shared_ptr<ParticleMaterial> material) {
    if (ParticleEmitter* emitter = Emitter()) emitter->SetMaterial(std::move(material));
}

void PooledParticle::OnStopped() {
    ObjectPool::ReturnInPool(*this);
}

} // namespace mq
