#pragma once
#include <cstdint>
#include <random>

namespace mq {

// The one seeded generator of a run. Same seed, data and input give the same game.
class Random {
public:
    explicit Random(uint64_t seed = 1) : m_Engine(seed) {}
    void Seed(uint64_t seed) { m_Engine.seed(seed); }

    // Uniform in [min, max], both ends included.
    float Range(float min, float max) {
        if (!(min < max)) return min;
        // Draw in [0, 1] inclusive so max itself can come out.
        double u = static_cast<double>(m_Engine()) / static_cast<double>(std::mt19937_64::max());
        return static_cast<float>(min + (max - min) * u);
    }

    // Uniform in [min, max), the upper end excluded; min when the range is empty.
    int Range(int min, int max) {
        if (max <= min) return min;
        uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
        return static_cast<int>(min + static_cast<int64_t>(m_Engine() % span));
    }

    float Value() { return Range(0.0f, 1.0f); }

private:
    std::mt19937_64 m_Engine;
};

} // namespace mq
