#pragma once
#include "engine/audio/haptics.h"

typedef struct _SDL_GameController SDL_GameController;

namespace mq {

// Vibration through the rumble motors of the first game controller that has them. A
// controller plugged in later is picked up the next time something vibrates.
class SdlHaptics : public Haptics {
public:
    SdlHaptics();
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    HapticCapabilities Capabilities() const override;

protected:
    void Drive(float amplitude, float seconds) override;

private:
    bool Connected();

    bool m_Ready = false;
    SDL_GameController* m_Controller = nullptr;
};

} // namespace mq
