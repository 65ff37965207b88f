#pragma once
#include <string>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "engine/frontend/gl_program.h"

namespace mq {

struct CameraView;
struct EffectsMesh;

// Draws particles and lines into the picture of the camera that drew last on the screen: tested
// against the scene's depth so walls hide them, but never hiding each other.
class EffectsRenderer {
public:
    EffectsRenderer() = default;
    ~EffectsRenderer();
    EffectsRenderer(const EffectsRenderer&) = delete;
    EffectsRenderer& operator=(const EffectsRenderer&) = delete;

    bool Init(std::string& error);
    void Draw(const EffectsMesh& mesh, const CameraView& camera, glm::ivec2 screenPixels);

private:
    GlProgram m_Program;
    GLint m_ViewProjUniform = -1;
    GLuint m_Vao = 0, m_Vbo = 0, m_Ibo = 0;
};

} // namespace mq
