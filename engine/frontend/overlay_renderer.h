#pragma once
#include <cstdint>
#include <string>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "engine/frontend/gl_program.h"

namespace mq {

class Draw2D;
class Font;

// Draws the recorded interface triangles over the picture, in the order they were recorded,
// with the font's atlas as the only texture.
class OverlayRenderer {
public:
    OverlayRenderer() = default;
    ~OverlayRenderer();
    OverlayRenderer(const OverlayRenderer&) = delete;
    OverlayRenderer& operator=(const OverlayRenderer&) = delete;

    bool Init(std::string& error);
    void Draw(const Draw2D& draw, glm::ivec2 screenPixels);

private:
    void UploadAtlas(const Font* font);

    GlProgram m_Program;
    GLint m_ScreenUniform = -1, m_AtlasUniform = -1;
    GLuint m_Vao = 0, m_Vbo = 0, m_Ibo = 0, m_Atlas = 0;
    const Font* m_AtlasFont = nullptr;
    uint64_t m_AtlasVersion = 0;
};

} // namespace mq
