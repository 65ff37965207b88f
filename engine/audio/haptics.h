#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/reflect/fields.h"
#include "engine/scene/scene.h"

namespace mq {

// One stretch of vibration: strength from 0 to 1, for some seconds.
struct HapticStep {
    float amplitude = 1;
    float duration = 0.05f;

    static void Describe(Fields<HapticStep>& f) {
        f.Add("amplitude", &HapticStep::amplitude);
        f.Add("duration", &HapticStep::duration);
    }
};

// An authored vibration: its steps one after another.
struct HapticClip {
    std::vector<HapticStep> steps;

    static void Describe(Fields<HapticClip>& f) { f.Add("steps", &HapticClip::steps); }
    float Length() const;
};

// What the vibration device can do.
struct HapticCapabilities {
    bool supported = false;           // there is something to vibrate
    bool advanced = false;            // it plays authored clips as written
    bool amplitudeModulation = false; // strength can vary
    bool frequencyModulation = false; // pitch of the vibration can vary
};

// Vibration for the player's hand. One vibration at a time: a new one replaces the one
// playing. Every request is recorded, so tests can see what was asked for.
class Haptics {
public:
    // A short, gentle knock.
    static const HapticClip& SoftImpact();

    enum class Kind { SoftImpact, Clip };
    struct Call {
        Kind kind;
        HapticClip clip;
    };
    // The most recent requests (up to this many are kept).
    static constexpr size_t KEPT_CALLS = 256;

    virtual ~Haptics() = default;
    virtual HapticCapabilities Capabilities() const = 0;

    void PlaySoftImpact();
    void PlayClip(const HapticClip& clip);
    void Stop();
    // Once a frame, with the real seconds since the last call: moves on through the clip.
    void Update(float realSeconds);

    bool IsPlaying() const { return m_Step < m_Playing.steps.size(); }
    // Of the step playing now; 0 at rest.
    float Amplitude() const { return IsPlaying() ? m_Playing.steps[m_Step].amplitude : 0.0f; }
    const std::vector<Call>& Calls() const { return m_Calls; }
    uint64_t CallCount() const { return m_CallCount; }
    void ClearCalls() { m_Calls.clear(); }

protected:
    // Vibrate at `amplitude` (0 stops) for at most `seconds`.
    virtual void Drive(float amplitude, float seconds) = 0;

private:
    void Start(Kind kind, const HapticClip& clip);
    void BeginStep();

    HapticClip m_Playing;
    size_t m_Step = 0;
    float m_StepLeft = 0;
    bool m_Fresh = false; // started since the last update: that frame's time is not its own
    std::vector<Call> m_Calls;
    uint64_t m_CallCount = 0;
};

// No device: nothing vibrates, but play state and the record work as with one.
class SilentHaptics : public Haptics {
public:
    HapticCapabilities Capabilities() const override { return {}; }

protected:
    void Drive(float, float) override {}
};

// The scene's vibration device: silent until the executable hands it a real one. Moves the
// playing vibration on at the end of every frame, in real time.
class HapticsService : public SceneService {
public:
    explicit HapticsService(Scene& scene);
    void SetDevice(std::unique_ptr<Haptics> device);
    Haptics& Device() { return *m_Device; }

private:
    Scene& m_Scene;
    std::unique_ptr<Haptics> m_Device;
};

} // namespace mq
