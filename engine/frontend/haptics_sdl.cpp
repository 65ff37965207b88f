/*
 * Turns a vibration amplitude into a timed SDL rumble on one controller at a time. Each Drive
 * first goes through Connected, which keeps the open controller while it is attached, or else
 * closes it and searches again.
 */
#include "engine/frontend/haptics_sdl.h"

#include <algorithm>
#include <cmath>

#include <SDL2/SDL.h>

#include "engine/core/log.h"

namespace mq {

SdlHaptics::SdlHaptics() {
    m_Ready = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!m_Ready)
        Log::Warning("Haptics: game controllers are unavailable ({})", SDL_GetError());
    else
        Connected();
}

SdlHaptics::~SdlHaptics() {
    if (m_Controller) {
        SDL_GameControllerRumble(m_Controller, 0, 0, 0);
        SDL_GameControllerClose(m_Controller);
    }
    if (m_Ready) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlHaptics::Connected() {
    if (!m_Ready) return false;
    if (m_Controller && SDL_GameControllerGetAttached(m_Controller)) return true;
    if (m_Controller) {
        SDL_GameControllerClose(m_Controller);
        m_Controller = nullptr;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        // A controller without rumble is closed again at once, so at most one handle stays open,
        // the one the destructor closes.
        if (c && SDL_GameControllerHasRumble(c)) {
            m_Controller = c;
            Log::Info("Haptics: rumble on '{}'", SDL_GameControllerName(c));
            return true;
        }
        if (c) SDL_GameControllerClose(c);
    }
    return false;
}

HapticCapabilities SdlHaptics::Capabilities() const {
    bool rumble = m_Controller && SDL_GameControllerGetAttached(m_Controller);
    // Two motors of fixed pitch: their strength can be set, their frequency cannot.
    return {rumble, false, rumble, false};
}

void SdlHaptics::Drive(float amplitude, float seconds) {
    if (!Connected()) return;
    // Full scale is 0xFFFF: amplitude 0.5 gives 32767.5, rounded to 32768. With 0.25 seconds the
    // rumble lasts 250 + 20 = 270 ms. Strength 0 goes out with 0 ms, which stops the motors.
    auto strength = static_cast<Uint16>(std::lround(std::clamp(amplitude, 0.0f, 1.0f) * 0xFFFF));
    // A little longer than the step, so the next step takes over without a gap.
    auto ms = strength ? static_cast<Uint32>(std::ceil(seconds * 1000.0f)) + 20 : 0;
    SDL_GameControllerRumble(m_Controller, strength, strength, ms);
}

} // namespace mq
