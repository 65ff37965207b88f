/*
 * Ties sources and listeners to the scene's AudioService while they are enabled. A source holds
 * just a voice id and asks the backend whether it still plays and how far it is, because the id
 * stays set after a sound ends by itself.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_service.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace mq {

MQ_REGISTER_COMPONENT(AudioSource);
MQ_REGISTER_COMPONENT(AudioListener);

VoiceParams AudioSource::Params() const {
    VoiceParams p;
    p.clip = clip;
    p.volume = volume;
    p.pitch = pitch;
    p.loop = loop;
    p.spatial = spatial;
    if (spatial) p.position = GetTransform().Position();
    p.minDistance = minDistance;
    p.maxDistance = maxDistance;
    return p;
}

void AudioSource::Play() {
    if (!m_Service) {
        Log::Warning("AudioSource on '{}': cannot play while switched off", GetNode().Name());
        return;
    }
    AudioBackend& backend = m_Service->Backend();
    // The id is the source's one handle on the sound; overwriting it without stopping first would
    // leave the old sound running.
    if (m_Voice) backend.Stop(m_Voice);
    // With no clip the id becomes 0, so Play then only silences the source.
    m_Voice = clip ? backend.Play(Params()) : 0;
}

void AudioSource::Stop() {
    if (m_Service && m_Voice) m_Service->Backend().Stop(m_Voice);
    m_Voice = 0;
}

bool AudioSource::IsPlaying() const {
    return m_Service && m_Voice && m_Service->Backend().IsPlaying(m_Voice);
}

float AudioSource::Time() const {
    return IsPlaying() ? m_Service->Backend().Time(m_Voice) : 0.0f;
}

void AudioSource::OnEnable() {
    if (Scene* scene = GetScene()) {
        m_Service = &scene->Service<AudioService>();
        // The newest listener or source goes to the back of its list, and registering comes before
        // Play, which needs m_Service.
        m_Service->m_Sources.push_back(this);
    }
    if (playOnCreate) Play();
}

void AudioSource::OnDisable() {
    // Stop reaches the backend through m_Service, so it must run before the pointer is cleared.
    Stop();
    if (m_Service) std::erase(m_Service->m_Sources, this);
    m_Service = nullptr;
}

void AudioListener::OnEnable() {
    if (Scene* scene = GetScene()) {
        m_Service = &scene->Service<AudioService>();
        m_Service->m_Listeners.push_back(this);
    }
}

// Removing the last listener in the list hands hearing back to the one enabled before it.
void AudioListener::OnDisable() {
    if (m_Service) std::erase(m_Service->m_Listeners, this);
    m_Service = nullptr;
}

} // namespace mq
