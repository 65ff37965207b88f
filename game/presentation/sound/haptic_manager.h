#pragma once
#include "engine/audio/haptics.h"
#include "game/core/singleton.h"

namespace mq {

// Vibrates the player's device on their actions: a soft knock, or the cash clip.
class HapticManager : public Singleton<HapticManager> {
    MQ_COMPONENT(HapticManager)
public:
    HapticClip cashClip;
    static void Describe(Fields<HapticManager>& f) { f.Add("cashClip", &HapticManager::cashClip); }

    bool hapticsSupported = false;
    bool advandeCapabilities = false;
    bool amplitudeModulationSupported = false;
    bool frequencyModulationSupported = false;
    bool hapticIsOn = true;

    void OnCreate() override;
    void CallHaptic(bool isCash);
    void ToggleHaptic() { hapticIsOn = !hapticIsOn; }
};

} // namespace mq
