/*
 * Walks through a clip's steps in real time, driving the device once when a step begins and with 0
 * when the clip runs out. Start takes a cleaned copy of the clip, Update uses up the current
 * step's time, and BeginStep finds the next step that lasts. HapticsService feeds Update at the
 * end of each frame.
 */
#include "engine/audio/haptics.h"

#include <algorithm>
#include <cmath>

namespace mq {

float HapticClip::Length() const {
    float total = 0;
    // A negative or NaN duration counts as 0.
    for (const HapticStep& s : steps)
        total += std::max(0.0f, s.duration);
    return total;
}

const HapticClip& Haptics::SoftImpact() {
    static const HapticClip clip{{{0.35f, 0.04f}, {0.12f, 0.03f}}};
    return clip;
}

void Haptics::PlaySoftImpact() {
    Start(Kind::SoftImpact, SoftImpact());
}

void Haptics::PlayClip(const HapticClip& clip) {
    Start(Kind::Clip, clip);
}

void Haptics::Start(Kind kind, const HapticClip& clip) {
    // At 256 records the oldest makes room. The request is recorded as given, before its numbers
    // are cleaned, and m_CallCount keeps counting past the limit.
    if (m_Calls.size() >= KEPT_CALLS) m_Calls.erase(m_Calls.begin());
    m_Calls.push_back({kind, clip});
    ++m_CallCount;
    m_Playing = clip;
    for (HapticStep& s : m_Playing.steps) {
        s.amplitude = std::isfinite(s.amplitude) ? std::clamp(s.amplitude, 0.0f, 1.0f) : 0.0f;
        s.duration = std::isfinite(s.duration) ? std::max(0.0f, s.duration) : 0.0f;
    }
    m_Step = 0;
    m_Fresh = true;
    BeginStep();
}

void Haptics::Stop() {
    // Must be read before the steps are cleared, since that alone makes IsPlaying false.
    bool was = IsPlaying();
    m_Playing.steps.clear();
    m_Step = 0;
    if (was) Drive(0, 0);
}

// Skips empty steps; drives the device with the first step that lasts.
void Haptics::BeginStep() {
    while (m_Step < m_Playing.steps.size() && m_Playing.steps[m_Step].duration <= 0)
        ++m_Step;
    if (!IsPlaying()) {
        Drive(0, 0);
        return;
    }
    m_StepLeft = m_Playing.steps[m_Step].duration;
    Drive(m_Playing.steps[m_Step].amplitude, m_StepLeft);
}

void Haptics::Update(float realSeconds) {
    // Written as a negation so that NaN is turned away too.
    if (!(realSeconds > 0)) return;
    if (m_Fresh) {
        m_Fresh = false;
        return;
    }
    constexpr float SLACK = 1e-5f; // so sums of frame times land on step ends as written
    while (IsPlaying() && realSeconds > 0) {
        // With the soft impact, an update of 0.05 s ends the 0.04 s step and takes the remaining
        // 0.01 s off the 0.03 s step, leaving 0.02 s.
        if (realSeconds < m_StepLeft - SLACK) {
            m_StepLeft -= realSeconds;
            return;
        }
        realSeconds -= m_StepLeft;
        ++m_Step;
        BeginStep();
    }
}

HapticsService::HapticsService(Scene& scene) : m_Scene(scene), m_Device(std::make_unique<SilentHaptics>()) {
    m_Scene.AddPhaseWork(FramePhase::EndOfFrame,
                         [this] { m_Device->Update(m_Scene.GetClock().unscaledDeltaTime); });
}

void HapticsService::SetDevice(std::unique_ptr<Haptics> device) {
    if (!device) return;
    // Stops the old device before it is let go; what it was playing does not carry over.
    m_Device->Stop();
    m_Device = std::move(device);
}

} // namespace mq
