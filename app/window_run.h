#pragma once
#include <memory>

#include "app/options.h"
#include "engine/scene/scene.h"

namespace mq {

class Frontend;

// Opens the window; null (with a one-line reason printed) when there is no display or no
// usable OpenGL, so the caller can run headless instead.
std::unique_ptr<Frontend> OpenWindow(const Options& o);

// Plays in the window until it is closed, a stop signal arrives, --seconds have passed, or the
// tutorial shows the --screenshot-stage.
int RunWindow(Scene& scene, const Options& o, Frontend& frontend);

} // namespace mq
