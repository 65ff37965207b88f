#pragma once
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

namespace mq {

// A picture a camera draws into and a material shows (the cinema screen showing what the
// studio camera films). Colour is 8-bit RGBA, depth is 32-bit float with an 8-bit stencil,
// and it is sampled bilinearly. The pixels exist only in a window build; headless runs keep
// the object, its size and its users, so the game behaves the same.
class RenderTexture {
public:
    // Sizes are clamped to [1, 8192].
    static std::shared_ptr<RenderTexture> Create(int width, int height);

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    glm::vec2 Size() const { return {m_Width, m_Height}; }
    // Unique for the run; the renderer keys its GPU copy on it.
    uint64_t Serial() const { return m_Serial; }

    // Asks for the whole picture (colour, depth and stencil) to be wiped to `colour` before it
    // is next drawn into or shown. Requests count up, so the renderer applies each one once.
    void Clear(glm::vec4 colour) {
        m_ClearColour = colour;
        ++m_Clears;
    }
    uint64_t Clears() const { return m_Clears; }
    glm::vec4 ClearColour() const { return m_ClearColour; }

private:
    RenderTexture(int width, int height, uint64_t serial)
        : m_Width(width), m_Height(height), m_Serial(serial) {}
    int m_Width;
    int m_Height;
    uint64_t m_Serial;
    uint64_t m_Clears = 0;
    glm::vec4 m_ClearColour{1, 1, 1, 1};
};

} // namespace mq
