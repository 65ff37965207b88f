#pragma once
#include <cstdint>

#include <glm/glm.hpp>

namespace mq {

// What a pointer (the mouse, a finger) did, as the interface hands it on. Positions are in
// screen pixels from the bottom-left corner, y up. Identifiers are passed through as the
// device gave them: -1 for the mouse, 0, 1, ... for fingers.
struct UiPointer {
    int id = -1;
    glm::vec2 position{0};
    glm::vec2 delta{0}; // movement since this pointer's previous event; zero on a press
};

enum class UiPointerPhase : uint8_t { Down, Drag, Up };

// One reported pointer event, waiting for the next frame's input step.
struct UiPointerInput {
    UiPointerPhase phase = UiPointerPhase::Down;
    int id = -1;
    glm::vec2 position{0};
};

} // namespace mq
