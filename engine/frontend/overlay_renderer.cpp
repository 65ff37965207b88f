/*
 * Uploads a Draw2D's triangles and blends them onto the default framebuffer. Init must succeed
 * first, since it builds the program, the vertex layout and the atlas texture that Draw uses. Draw
 * compares the font and its atlas version with what was last uploaded and calls UploadAtlas when
 * either differs. Colour comes from the vertices, coverage from the atlas's red channel.
 */
#include "engine/frontend/overlay_renderer.h"

#include <cstddef>

#include "engine/render/draw2d.h"
#include "engine/render/font.h"

namespace mq {
namespace {

// Maps pixels to clip space without flipping y, so y = 0 is the bottom edge. On a screen 800 wide,
// x = 200 becomes 200 / 800 * 2 - 1 = -0.5.
constexpr const char* VERTEX = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = aUv;
    vColour = aColour;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* FRAGMENT = R"(
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uAtlas;
out vec4 outColour;
void main() {
    outColour = vec4(vColour.rgb, vColour.a * texture(uAtlas, vUv).r);
}
)";

} // namespace

OverlayRenderer::~OverlayRenderer() {
    glDeleteVertexArrays(1, &m_Vao);
    glDeleteBuffers(1, &m_Vbo);
    glDeleteBuffers(1, &m_Ibo);
    glDeleteTextures(1, &m_Atlas);
}

bool OverlayRenderer::Init(std::string& error) {
    if (!m_Program.Build("overlay", VERTEX, FRAGMENT, error)) return false;
    m_ScreenUniform = m_Program.Uniform("uScreen");
    m_AtlasUniform = m_Program.Uniform("uAtlas");
    glGenVertexArrays(1, &m_Vao);
    glGenBuffers(1, &m_Vbo);
    glGenBuffers(1, &m_Ibo);
    glBindVertexArray(m_Vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
    // The vertex array remembers this index buffer binding, so the array has to be bound already.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Ibo);
    const GLsizei stride = sizeof(Vertex2D);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE scales the colour bytes from 0..255 to 0..1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex2D, colour)));
    glBindVertexArray(0);
    glGenTextures(1, &m_Atlas);
    glBindTexture(GL_TEXTURE_2D, m_Atlas);
    // The default minifying filter expects mipmaps, and only level 0 is ever uploaded.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    UploadAtlas(nullptr);
    return true;
}

void OverlayRenderer::UploadAtlas(const Font* font) {
    glBindTexture(GL_TEXTURE_2D, m_Atlas);
    // Rows of one-byte texels are tightly packed; the default alignment of 4 would expect padding
    // after rows whose length is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (font) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::ATLAS_SIZE, Font::ATLAS_SIZE, 0, GL_RED, GL_UNSIGNED_BYTE,
                     font->AtlasPixels().data());
        m_AtlasVersion = font->AtlasVersion();
    } else { // shapes only: every texel white
        const uint8_t white[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                   255, 255, 255, 255, 255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 4, 4, 0, GL_RED, GL_UNSIGNED_BYTE, white);
        m_AtlasVersion = 0;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    m_AtlasFont = font;
}

void OverlayRenderer::Draw(const Draw2D& draw, glm::ivec2 screen) {
    const Font* font = draw.GetFont();
    // Comes before the early return, so the atlas is brought up to date even when there is nothing
    // to draw.
    if (font != m_AtlasFont || (font && font->AtlasVersion() != m_AtlasVersion)) UploadAtlas(font);
    if (draw.Indices().empty() || screen.x <= 0 || screen.y <= 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screen.x, screen.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha is added up separately: 0.5 over a framebuffer alpha of 1 gives 0.5 + 1 * 0.5 = 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(m_Program.Id());
    glUniform2f(m_ScreenUniform, static_cast<float>(screen.x), static_cast<float>(screen.y));
    glUniform1i(m_AtlasUniform, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_Atlas);
    glBindVertexArray(m_Vao);
    // Fresh storage every frame, so the driver never waits for last frame's draw.
    glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(draw.Vertices().size() * sizeof(Vertex2D)),
                 draw.Vertices().data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(draw.Indices().size() * sizeof(uint32_t)),
                 draw.Indices().data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(draw.Indices().size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

} // namespace mq
