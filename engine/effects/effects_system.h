#pragma once
#include <vector>

#include "engine/core/random.h"
#include "engine/scene/scene.h"

namespace mq {

class LineRenderer;
class ParticleEmitter;

// The scene's particle emitters and lines that are switched on, for the drawing side
// (scene.Service<EffectsSystem>()), and the generator the particles draw from. Effects have a
// generator of their own so that how many particles fly never changes the game's random
// numbers; a run stays repeatable either way.
class EffectsSystem : public SceneService {
public:
    static constexpr uint64_t SEED = 0x5eed;

    Random& GetRandom() { return m_Random; }

    // In the order they were switched on.
    const std::vector<ParticleEmitter*>& Emitters() const { return m_Emitters; }
    const std::vector<LineRenderer*>& Lines() const { return m_Lines; }

    void Add(ParticleEmitter& e) { m_Emitters.push_back(&e); }
    void Remove(ParticleEmitter& e) { std::erase(m_Emitters, &e); }
    void Add(LineRenderer& l) { m_Lines.push_back(&l); }
    void Remove(LineRenderer& l) { std::erase(m_Lines, &l); }

private:
    Random m_Random{SEED};
    std::vector<ParticleEmitter*> m_Emitters;
    std::vector<LineRenderer*> m_Lines;
};

} // namespace mq
