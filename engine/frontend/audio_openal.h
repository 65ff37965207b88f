#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"

typedef struct ALCdevice_struct ALCdevice;
typedef struct ALCcontext_struct ALCcontext;

namespace mq {

// Sound through the machine's audio device (OpenAL Soft).
class OpenAlAudioBackend : public AudioBackend {
public:
    // Null, with the reason in the log, when there is no device to play on.
    static std::unique_ptr<OpenAlAudioBackend> Open();
    ~OpenAlAudioBackend() override;

    const char* Name() const override { return "OpenAL"; }
    VoiceId Play(const VoiceParams& params) override;
    void Update(VoiceId voice, const VoiceParams& params) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    float Time(VoiceId voice) const override;
    void SetListener(glm::vec3 position, glm::quat rotation) override;
    void Advance(float realSeconds) override;

    // Sounds playing at once beyond this are not started.
    static constexpr size_t MAX_VOICES = 64;

private:
    OpenAlAudioBackend(ALCdevice* device, ALCcontext* context);
    unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);
    void Release(SlotId voice);

    // A slot keeps its device source when the voice ends, for the next voice in it.
    struct Voice {
        unsigned source = 0;
        std::shared_ptr<const AudioClip> clip; // kept alive while it plays
    };
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned buffer;
    };

    ALCdevice* m_Device;
    ALCcontext* m_Context;
    SlotPool<Voice> m_Voices;
    std::unordered_map<const AudioClip*, Buffer> m_Buffers;
};

} // namespace mq
