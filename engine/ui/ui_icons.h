#pragma once
#include <glm/glm.hpp>

#include "engine/ui/ui_image.h"

namespace mq {

class Draw2D;

// Draws a symbol (any icon past the plain shapes) filling a square of `size` pixels around
// `centre`, turned clockwise. The drawing library's own icons are used where it has them;
// the rest are drawn here from the same shapes.
void DrawUiSymbol(Draw2D& draw, UiIcon icon, glm::vec2 centre, float size, glm::vec4 colour,
                  float turnDegrees = 0);

} // namespace mq
