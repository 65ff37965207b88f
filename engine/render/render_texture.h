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

private:
    RenderTexture(int width, int height, uint64_t serial)
        : m_Width(width), m_Height(height), m_Serial(serial) {}
    int m_Width;
    int m_Height;
    uint64_t m_Serial;
};

} // namespace mq
