/*
 * Reads what the device's haptics can do once on creation, and turns each call into one of two
 * device effects.
 */
#include "game/presentation/sound/haptic_manager.h"

#include "engine/scene/scene.h"

namespace mq {

MQ_REGISTER_COMPONENT(HapticManager);

void HapticManager::OnCreate() {
    HapticCapabilities caps = GetScene()->Service<HapticsService>().Device().Capabilities();
    hapticsSupported = caps.supported;
    advandeCapabilities = caps.advanced;
    amplitudeModulationSupported = caps.amplitudeModulation;
    frequencyModulationSupported = caps.frequencyModulation;
}

void HapticManager::CallHaptic(bool isCash) {
    // Checked on every call, so a change of the switch counts from the next one.
    if (!hapticIsOn) return;
    Haptics& device = GetScene()->Service<HapticsService>().Device();
    if (isCash)
        device.PlayClip(cashClip);
    else
        device.PlaySoftImpact();
}

} // namespace mq
