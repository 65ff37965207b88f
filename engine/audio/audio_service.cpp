/*
 * Passes the state of the enabled sources and listeners to one backend at the end of each frame.
 * The components add themselves to and remove themselves from the lists here, and each source
 * keeps the id of its own voice.
 */
#include "engine/audio/audio_service.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/scene/node.h"

namespace mq {

AudioService::AudioService(Scene& scene) : m_Scene(scene), m_Backend(std::make_unique<SilentAudioBackend>()) {
    m_Scene.AddPhaseWork(FramePhase::EndOfFrame, [this] { Step(m_Scene.GetClock().unscaledDeltaTime); });
}

// Components may outlive the service, so their pointers are cleared; their later OnDisable then
// leaves the lists alone.
AudioService::~AudioService() {
    for (AudioSource* s : m_Sources) {
        s->m_Service = nullptr;
        s->m_Voice = 0;
    }
    for (AudioListener* l : m_Listeners)
        l->m_Service = nullptr;
}

void AudioService::SetBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) return;
    // Voice ids mean something only to the backend that gave them out.
    for (AudioSource* s : m_Sources)
        s->m_Voice = 0;
    m_Backend = std::move(backend);
}

void AudioService::Step(float realSeconds) {
    if (AudioListener* l = Listener()) {
        const Transform& t = l->GetTransform();
        m_Backend->SetListener(t.Position(), t.Rotation());
    } else {
        m_Backend->SetListener(glm::vec3(0), glm::quat(1, 0, 0, 0));
    }
    // Parameters go in before Advance, so the frame's time runs at the current pitch.
    for (AudioSource* s : m_Sources)
        if (s->m_Voice) m_Backend->Update(s->m_Voice, s->Params());
    m_Backend->Advance(realSeconds);
}

} // namespace mq
