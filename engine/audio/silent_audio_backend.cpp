#include <algorithm>
#include <cmath>

#include "engine/audio/audio_backend.h"

namespace mq {

VoiceId SilentAudioBackend::Play(const VoiceParams& params) {
    if (!params.clip || params.clip->SampleCount() == 0) return 0;
    Voice v{++m_NextId, params};
    if (m_NextId == 0) v.id = ++m_NextId; // 0 stays "none" when the count wraps
    v.params.pitch = std::clamp(params.pitch, MIN_PITCH, MAX_PITCH);
    m_Voices.push_back(std::move(v));
    return m_Voices.back().id;
}

const SilentAudioBackend::Voice* SilentAudioBackend::Find(VoiceId voice) const {
    for (const Voice& v : m_Voices)
        if (v.id == voice) return &v;
    return nullptr;
}

void SilentAudioBackend::Update(VoiceId voice, const VoiceParams& params) {
    auto* v = const_cast<Voice*>(Find(voice));
    if (!v) return;
    auto clip = std::move(v->params.clip);
    v->params = params;
    v->params.clip = std::move(clip);
    v->params.pitch = std::clamp(params.pitch, MIN_PITCH, MAX_PITCH);
}

void SilentAudioBackend::Stop(VoiceId voice) {
    std::erase_if(m_Voices, [voice](const Voice& v) { return v.id == voice; });
}

bool SilentAudioBackend::IsPlaying(VoiceId voice) const {
    return voice != 0 && Find(voice) != nullptr;
}

float SilentAudioBackend::Time(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? static_cast<float>(v->time) : 0.0f;
}

const VoiceParams* SilentAudioBackend::Params(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? &v->params : nullptr;
}

void SilentAudioBackend::SetListener(glm::vec3 position, glm::quat) {
    m_ListenerPosition = position;
}

void SilentAudioBackend::Advance(float realSeconds) {
    if (!(realSeconds > 0)) return;
    for (Voice& v : m_Voices) {
        if (v.fresh) {
            v.fresh = false;
            continue;
        }
        v.time += static_cast<double>(realSeconds) * v.params.pitch;
        double length = v.params.clip->Length();
        if (v.params.loop) v.time = std::fmod(v.time, length);
    }
    std::erase_if(m_Voices,
                  [](const Voice& v) { return !v.params.loop && v.time >= v.params.clip->Length(); });
}

} // namespace mq
