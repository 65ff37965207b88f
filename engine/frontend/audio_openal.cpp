/*
 * Plays clips through OpenAL: a live voice is a slot in a pool with its own device source, and a
 * clip's samples sit in one cached device buffer that its voices share. Play finds or fills the
 * buffer, takes a slot and starts its source; the id it returns leads the other voice calls back
 * to that slot. Advance has to run regularly, because it gives back the slots of finished voices
 * and deletes the buffers of clips that are gone.
 */
#include "engine/frontend/audio_openal.h"

#include <algorithm>

#include <AL/al.h>
#include <AL/alc.h>

#include "engine/core/log.h"

namespace mq {

namespace {
// The world is left-handed (+z ahead, +x right); the device's space is right-handed.
glm::vec3 ToDevice(glm::vec3 v) {
    return glm::vec3(v.x, v.y, -v.z);
}

// Sources are reused by later voices, so both branches set relative mode, position and rolloff; a
// value set in only one would leak into the next voice.
void Apply(unsigned source, const VoiceParams& p) {
    alSourcef(source, AL_GAIN, std::max(0.0f, p.volume));
    alSourcef(source, AL_PITCH, std::clamp(p.pitch, MIN_PITCH, MAX_PITCH));
    alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    if (p.spatial) {
        glm::vec3 at = ToDevice(p.position);
        float nearDistance = std::max(0.001f, p.minDistance);
        alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(source, AL_POSITION, at.x, at.y, at.z);
        alSourcef(source, AL_REFERENCE_DISTANCE, nearDistance);
        // The linear model divides by far minus near, so far is kept above near. With near 2 and
        // far 10, a sound 6 away plays at half gain.
        alSourcef(source, AL_MAX_DISTANCE, std::max(nearDistance + 0.001f, p.maxDistance));
        alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
    } else {
        // Pinned to the listener with no rolloff, the sound keeps its volume wherever the listener
        // goes.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0, 0, 0);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    }
}
} // namespace

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::Open() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        Log::Warning("Audio: no sound device; playing silently");
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        Log::Warning("Audio: the sound device '{}' would not start; playing silently",
                     alcGetString(device, ALC_DEVICE_SPECIFIER));
        // A device can't be closed while it still has a context, so the context goes first.
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    // Positioned sounds fade evenly from their near distance to silence at their far one.
    alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
    Log::Info("Audio: playing on '{}'", alcGetString(device, ALC_DEVICE_SPECIFIER));
    return std::unique_ptr<OpenAlAudioBackend>(new OpenAlAudioBackend(device, context));
}

OpenAlAudioBackend::OpenAlAudioBackend(ALCdevice* device, ALCcontext* context)
    : m_Device(device), m_Context(context) {}

OpenAlAudioBackend::~OpenAlAudioBackend() {
    for (uint32_t i = 0; i < m_Voices.Size(); ++i)
        if (m_Voices.IsLiveAt(i)) alSourceStop(m_Voices[i].source);
    // This pass takes in free slots too, since they keep their source. Sources must go before the
    // buffers, as OpenAL refuses to delete a buffer still attached to one.
    for (uint32_t i = 0; i < m_Voices.Size(); ++i)
        if (m_Voices[i].source) alDeleteSources(1, &m_Voices[i].source);
    for (auto& [clip, b] : m_Buffers)
        alDeleteBuffers(1, &b.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m_Context);
    alcCloseDevice(m_Device);
}

unsigned OpenAlAudioBackend::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = m_Buffers.find(clip.get());
    if (it != m_Buffers.end()) {
        // The map is keyed by address alone, so the weak pointer proves that the entry belongs to
        // this very clip; an expired one locks to null and fails the comparison.
        if (it->second.clip.lock() == clip) return it->second.buffer;
        // A clip that is gone left its buffer here, and a new clip took its address.
        alDeleteBuffers(1, &it->second.buffer);
        m_Buffers.erase(it);
    }
    unsigned buffer = 0;
    // Clears any earlier error, so the check below reports only on this upload.
    alGetError();
    alGenBuffers(1, &buffer);
    std::vector<int16_t> pcm = clip->ToInt16();
    // The size is in bytes: 1000 samples make 2000. The data is mono because OpenAL positions only
    // mono buffers in space.
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
                 clip->SampleRate());
    if (alGetError() != AL_NO_ERROR) {
        Log::Error("Audio: clip '{}' could not be loaded onto the device", clip->Name());
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    m_Buffers[clip.get()] = {clip, buffer};
    return buffer;
}

VoiceId OpenAlAudioBackend::Play(const VoiceParams& params) {
    if (!params.clip || params.clip->SampleCount() == 0) return 0;
    unsigned buffer = BufferFor(params.clip);
    if (!buffer) return 0;
    // With 64 voices live the next Play returns 0, the same answer as for an empty clip or a
    // device failure.
    if (m_Voices.Count() >= MAX_VOICES) return 0;
    SlotId id = m_Voices.Acquire();
    Voice& v = m_Voices[id.index];
    if (!v.source) {
        alGetError();
        alGenSources(1, &v.source);
        if (alGetError() != AL_NO_ERROR) {
            // Zero marks the slot as having no source, so its next user tries to create one again.
            v.source = 0;
            m_Voices.Release(id);
            return 0;
        }
    }
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
    Apply(v.source, params);
    alSourcePlay(v.source);
    // Holding the clip also keeps its cache entry from expiring, so Advance can't delete the
    // buffer under a playing source.
    v.clip = params.clip;
    return ToVoiceId(id);
}

void OpenAlAudioBackend::Release(SlotId voice) {
    Voice& v = m_Voices.Get(voice);
    alSourceStop(v.source);
    // Detaching the buffer lets it be deleted later; the source itself stays with the slot.
    alSourcei(v.source, AL_BUFFER, 0);
    v.clip.reset();
    m_Voices.Release(voice);
}

void OpenAlAudioBackend::Update(VoiceId voice, const VoiceParams& params) {
    if (const Voice* v = m_Voices.Find(ToSlotId(voice))) Apply(v->source, params);
}

void OpenAlAudioBackend::Stop(VoiceId voice) {
    if (m_Voices.IsLive(ToSlotId(voice))) Release(ToSlotId(voice));
}

bool OpenAlAudioBackend::IsPlaying(VoiceId voice) const {
    const Voice* v = m_Voices.Find(ToSlotId(voice));
    if (!v) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

float OpenAlAudioBackend::Time(VoiceId voice) const {
    if (!IsPlaying(voice)) return 0;
    float seconds = 0;
    // IsPlaying has already found this voice, so Find can't return null here.
    alGetSourcef(m_Voices.Find(ToSlotId(voice))->source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenAlAudioBackend::SetListener(glm::vec3 position, glm::quat rotation) {
    glm::vec3 p = ToDevice(position);
    glm::vec3 at = ToDevice(rotation * glm::vec3(0, 0, 1)), up = ToDevice(rotation * glm::vec3(0, 1, 0));
    const float orientation[6] = {at.x, at.y, at.z, up.x, up.y, up.z};
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    alListenerfv(AL_ORIENTATION, orientation);
}

void OpenAlAudioBackend::Advance(float) {
    // The device keeps its own time: collect the voices that have finished.
    for (uint32_t i = 0; i < m_Voices.Size(); ++i) {
        if (!m_Voices.IsLiveAt(i)) continue;
        ALint state = AL_STOPPED;
        alGetSourcei(m_Voices[i].source, AL_SOURCE_STATE, &state);
        // A looping source doesn't stop by itself: it holds its slot until Stop, or until Update
        // turns looping off and it runs out.
        if (state != AL_PLAYING) Release(m_Voices.IdAt(i));
    }
    // Runs after the voices are collected, since a finished voice may have held the last reference
    // to its clip; the buffer then goes in the same call.
    for (auto it = m_Buffers.begin(); it != m_Buffers.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.buffer);
            it = m_Buffers.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace mq
