#pragma once
#include "app/options.h"
#include "engine/scene/scene.h"

namespace mq {

// Plays without a window at the fixed step. With --seconds the run goes as fast as the machine
// allows and prints a status line every 10 game seconds; without it the game keeps real-time
// pace until a stop signal, with a status line every 10 seconds. Either way the end saves.
int RunHeadless(Scene& scene, const Options& o);

} // namespace mq
