#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mq {

// A mono sound held in memory: samples in [-1, 1] at a sample rate.
class AudioClip {
public:
    static constexpr int DEFAULT_RATE = 44100;

    AudioClip(std::string name, std::vector<float> samples, int sampleRate = DEFAULT_RATE);
    AudioClip(std::string name, const std::vector<int16_t>& samples, int sampleRate = DEFAULT_RATE);

    const std::string& Name() const { return m_Name; }
    int SampleRate() const { return m_SampleRate; }
    size_t SampleCount() const { return m_Samples.size(); }
    // In seconds, at a pitch of 1.
    float Length() const { return static_cast<float>(m_Samples.size()) / static_cast<float>(m_SampleRate); }
    const std::vector<float>& Samples() const { return m_Samples; }
    // 16-bit samples, as sound devices take them.
    std::vector<int16_t> ToInt16() const;
    // The largest magnitude of any sample.
    float Peak() const;

private:
    std::string m_Name;
    std::vector<float> m_Samples;
    int m_SampleRate = DEFAULT_RATE;
};

} // namespace mq
