/*
 * Keeps the play state and clock of each voice without making sound. Play puts a voice in a slot,
 * Update refreshes its parameters, and Advance moves its time on and frees it when its clip ends.
 * Calls with an id that is no longer found change nothing and read as not playing.
 */
#include <algorithm>
#include <cmath>

#include "engine/audio/audio_backend.h"

namespace mq {

VoiceId SilentAudioBackend::Play(const VoiceParams& params) {
    // 0 stands for no voice. Refusing empty clips also keeps Advance from wrapping time by a
    // length of 0.
    if (!params.clip || params.clip->SampleCount() == 0) return 0;
    SlotId id = m_Voices.Acquire();
    Voice& v = m_Voices[id.index];
    v = Voice{params};
    v.params.pitch = std::clamp(params.pitch, MIN_PITCH, MAX_PITCH);
    return ToVoiceId(id);
}

void SilentAudioBackend::Update(VoiceId voice, const VoiceParams& params) {
    auto* v = const_cast<Voice*>(Find(voice));
    if (!v) return;
    // The voice keeps the clip it started with, even when the source's clip has been changed
    // since; the new one waits for the next Play.
    auto clip = std::move(v->params.clip);
    v->params = params;
    v->params.clip = std::move(clip);
    v->params.pitch = std::clamp(params.pitch, MIN_PITCH, MAX_PITCH);
}

void SilentAudioBackend::Stop(VoiceId voice) {
    if (Voice* v = m_Voices.Find(ToSlotId(voice))) {
        // Lets go of the shared clip at once, whatever the slot does with its old contents.
        v->params.clip.reset();
        m_Voices.Release(ToSlotId(voice));
    }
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
    for (uint32_t i = 0; i < m_Voices.Size(); ++i) {
        if (!m_Voices.IsLiveAt(i)) continue;
        Voice& v = m_Voices[i];
        // A new voice sits out one Advance, as that frame's time passed before it began.
        if (v.fresh) {
            v.fresh = false;
            continue;
        }
        // Pitch scales clip time: 0.1 real seconds at pitch 2 move 0.2 s on. In a looping 1 s
        // clip, 1.1 s wraps to 0.1 s, so the overshoot is kept.
        v.time += static_cast<double>(realSeconds) * v.params.pitch;
        double length = v.params.clip->Length();
        if (v.params.loop)
            v.time = std::fmod(v.time, length);
        else if (v.time >= length)
            Stop(ToVoiceId(m_Voices.IdAt(i)));
    }
}

} // namespace mq
