/*
 * Draws one frame's effect geometry over the finished scene in the window's framebuffer. Init
 * builds the shader program and records the vertex layout, and has to succeed before Draw is
 * called. Draw uploads the vertices and both index lists, then makes up to two draw calls that
 * differ only in blending. The shapes need no textures: the fragment shader cuts them out of each
 * quad from its uv coordinates. Draw clears nothing, so the scene's depth must still be in the
 * framebuffer when it runs.
 */
#include "engine/frontend/effects_renderer.h"

#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "engine/effects/effects_mesh.h"
#include "engine/render/projection.h"

namespace mq {
namespace {

// The shape number travels as a float, so half is added before truncation: 1.9999 still becomes 2.
// It is passed on flat because integers can't be interpolated across a triangle.
constexpr const char* VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
layout(location = 3) in float aShape;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColour;
flat out int vShape;
void main() {
    vUv = aUv;
    vColour = aColour;
    vShape = int(aShape + 0.5);
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Shapes by number, as ParticleShape counts them: soft disc, disc, square, star.
constexpr const char* FRAGMENT = R"(
in vec2 vUv;
in vec4 vColour;
flat in int vShape;
out vec4 outColour;
void main() {
    vec2 p = vUv * 2.0 - 1.0;
    float r = length(p);
    float a = 1.0;
    if (vShape == 0) {
        a = clamp(1.0 - r, 0.0, 1.0);
        a = a * a * (3.0 - 2.0 * a);
    } else if (vShape == 1) {
        float w = max(fwidth(r), 1e-4);
        a = 1.0 - smoothstep(1.0 - w, 1.0, r);
    } else if (vShape == 3) {
        float edge = 0.45 + 0.55 * pow(0.5 + 0.5 * cos(5.0 * atan(p.x, p.y)), 3.0);
        float w = max(fwidth(r), 1e-4);
        a = 1.0 - smoothstep(edge - w, edge, r);
    }
    if (a <= 0.0) discard;
    outColour = vec4(vColour.rgb, vColour.a * a);
}
)";

} // namespace

// Needs the GL context to be current. If Init failed early the names are still 0, which these
// calls ignore.
EffectsRenderer::~EffectsRenderer() {
    glDeleteVertexArrays(1, &m_Vao);
    glDeleteBuffers(1, &m_Vbo);
    glDeleteBuffers(1, &m_Ibo);
}

bool EffectsRenderer::Init(std::string& error) {
    if (!m_Program.Build("effects", VERTEX, FRAGMENT, error)) return false;
    m_ViewProjUniform = m_Program.Uniform("uViewProj");
    glGenVertexArrays(1, &m_Vao);
    glGenBuffers(1, &m_Vbo);
    glGenBuffers(1, &m_Ibo);
    glBindVertexArray(m_Vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
    // The vertex array remembers this binding, so it has to be bound first; the attribute calls
    // below likewise capture the vertex buffer bound at that moment.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Ibo);
    const GLsizei stride = sizeof(EffectVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(EffectVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(EffectVertex, uv)));
    glEnableVertexAttribArray(2);
    // Four bytes, normalised on the way in: 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(EffectVertex, colour)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(EffectVertex, shape)));
    glBindVertexArray(0);
    return true;
}

void EffectsRenderer::Draw(const EffectsMesh& mesh, const CameraView& camera, glm::ivec2 screen) {
    // A minimised window can have a zero size, and then there is nothing to draw into.
    if (mesh.vertices.empty() || screen.x <= 0 || screen.y <= 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screen.x, screen.y);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Depth is tested but not written, so a see-through piece can't cut a hole in one drawn after
    // it.
    glDepthMask(GL_FALSE);
    // Effect pieces have no back side and must show from either direction.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glUseProgram(m_Program.Id());
    const glm::mat4 viewProj = camera.ProjectionMatrix() * camera.ViewMatrix();
    glUniformMatrix4fv(m_ViewProjUniform, 1, GL_FALSE, glm::value_ptr(viewProj));
    glBindVertexArray(m_Vao);
    // Fresh storage every frame, so the driver never waits for last frame's draw.
    glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(EffectVertex)),
                 mesh.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Ibo);
    // Both lists share one buffer, blended first. With 6 blended and 12 additive indices it holds
    // 72 bytes, and the additive part starts at byte 24.
    const size_t total = mesh.blended.size() + mesh.additive.size();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(total * sizeof(uint32_t)), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0,
                    static_cast<GLsizeiptr>(mesh.blended.size() * sizeof(uint32_t)), mesh.blended.data());
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(mesh.blended.size() * sizeof(uint32_t)),
                    static_cast<GLsizeiptr>(mesh.additive.size() * sizeof(uint32_t)), mesh.additive.data());
    if (!mesh.blended.empty()) {
        // Later triangles cover earlier ones here, so the result depends on the order of the
        // indices.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.blended.size()), GL_UNSIGNED_INT, nullptr);
    }
    if (!mesh.additive.empty()) {
        // Adds colour scaled by its alpha and leaves the target's alpha alone. Order within this
        // list doesn't matter, but drawing it second keeps the glows from being covered by blended
        // pieces.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        // With an element buffer bound, the last argument is a byte offset into it, not a pointer.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.additive.size()), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(mesh.blended.size() * sizeof(uint32_t)));
    }
    // Puts back the state changed above. Depth writes matter most: while they are off, clearing
    // the depth buffer has no effect.
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

} // namespace mq
