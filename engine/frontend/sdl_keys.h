#pragma once
#include <optional>

#include <SDL2/SDL.h>

#include "engine/input/keys.h"

namespace mq {

// SDL's codes in the game's words.
Key KeyFromScancode(SDL_Scancode code);
std::optional<PadButton> PadButtonFromSdl(SDL_GameControllerButton button);
std::optional<PadAxis> PadAxisFromSdl(SDL_GameControllerAxis axis);

} // namespace mq
