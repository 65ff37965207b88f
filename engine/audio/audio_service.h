#pragma once
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/scene/scene.h"

namespace mq {

class AudioSource;
class AudioListener;

// The scene's sound output. Silent until the executable hands it a device backend. At the
// end of every frame it moves the listener and the playing sources to where their nodes are
// and lets the backend's clock run on, in real time.
class AudioService : public SceneService {
public:
    explicit AudioService(Scene& scene);
    ~AudioService() override;

    // Sources playing on the old backend stop.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& Backend() { return *m_Backend; }

    void Step(float realSeconds);

    // The listener heard from: the one enabled last; none puts the ear at the world origin.
    AudioListener* Listener() const { return m_Listeners.empty() ? nullptr : m_Listeners.back(); }

private:
    friend class AudioSource;
    friend class AudioListener;

    Scene& m_Scene;
    std::unique_ptr<AudioBackend> m_Backend;
    std::vector<AudioSource*> m_Sources; // enabled ones
    std::vector<AudioListener*> m_Listeners;
};

} // namespace mq
