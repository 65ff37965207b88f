#pragma once
#include <memory>

#include "engine/audio/audio_backend.h"
#include "engine/scene/component.h"

namespace mq {

class AudioService;

// Plays a clip from its node. Changes to volume, pitch, loop and placement reach a playing
// sound by the end of the frame. Switching the source or its node off stops it.
class AudioSource : public Component {
    MQ_COMPONENT(AudioSource)
public:
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnCreate = false; // starts playing whenever it is switched on
    bool spatial = false;      // positioned at the node rather than heard everywhere
    float minDistance = 1;
    float maxDistance = 500;

    static void Describe(Fields<AudioSource>& f) {
        f.Add("volume", &AudioSource::volume);
        f.Add("pitch", &AudioSource::pitch);
        f.Add("loop", &AudioSource::loop);
        f.Add("playOnCreate", &AudioSource::playOnCreate);
        f.Add("spatial", &AudioSource::spatial);
        f.Add("minDistance", &AudioSource::minDistance);
        f.Add("maxDistance", &AudioSource::maxDistance);
    }

    // From the clip's start, also when already playing. Refused (with a warning) while the
    // source is switched off.
    void Play();
    void Stop();
    bool IsPlaying() const;
    // Seconds into the clip; 0 when not playing.
    float Time() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioService;
    VoiceParams Params() const;

    AudioService* m_Service = nullptr;
    VoiceId m_Voice = 0;
};

// Where the sound is heard from: its node's position and facing.
class AudioListener : public Component {
    MQ_COMPONENT(AudioListener)
public:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioService;
    AudioService* m_Service = nullptr;
};

} // namespace mq
