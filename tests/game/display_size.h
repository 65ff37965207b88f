#pragma once
#include <glm/glm.hpp>

#include "engine/render/screen.h"

namespace mq::test {

// The display at a given size for one test; the size before comes back afterwards.
struct DisplaySize {
    glm::vec2 saved = Screen::Size();
    explicit DisplaySize(glm::vec2 size) {
        Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
    }
    ~DisplaySize() { Screen::SetSize(static_cast<int>(saved.x), static_cast<int>(saved.y)); }
};

} // namespace mq::test
