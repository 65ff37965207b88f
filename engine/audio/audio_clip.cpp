/*
 * Brings samples and rate into range once, at construction, and offers reads and a 16-bit
 * conversion afterwards. No method changes the samples later, so ToInt16 and Length can rely on
 * samples within [-1, 1] and a rate that is not zero.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace mq {

namespace {
int CheckedRate(int rate, const std::string& name) {
    if (rate >= 1000 && rate <= 192000) return rate;
    Log::Error("Audio clip '{}': sample rate {} is out of range, using {}", name, rate,
               AudioClip::DEFAULT_RATE);
    return AudioClip::DEFAULT_RATE;
}
} // namespace

// m_Name is declared before m_SampleRate and so is set first; CheckedRate can then name the clip
// in its message.
AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : m_Name(std::move(name)), m_Samples(std::move(samples)), m_SampleRate(CheckedRate(sampleRate, m_Name)) {
    for (float& s : m_Samples)
        s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
}

AudioClip::AudioClip(std::string name, const std::vector<int16_t>& samples, int sampleRate)
    : m_Name(std::move(name)), m_SampleRate(CheckedRate(sampleRate, m_Name)) {
    m_Samples.reserve(samples.size());
    // -32768 / 32767 falls just below -1, so the low end is cut to keep the range.
    for (int16_t s : samples)
        m_Samples.push_back(std::max(-1.0f, s / 32767.0f));
}

std::vector<int16_t> AudioClip::ToInt16() const {
    std::vector<int16_t> out;
    out.reserve(m_Samples.size());
    // 0.5 becomes 16383.5 and rounds to 16384. -1 becomes -32767, so an input of -32768 comes back
    // as -32767.
    for (float s : m_Samples)
        out.push_back(static_cast<int16_t>(std::lround(s * 32767.0f)));
    return out;
}

float AudioClip::Peak() const {
    float peak = 0;
    for (float s : m_Samples)
        peak = std::max(peak, std::abs(s));
    return peak;
}

} // namespace mq
