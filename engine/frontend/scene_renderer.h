#pragma once
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "engine/frontend/gl_program.h"
#include "engine/render/draw_list.h"

namespace mq {

// Draws a frame's draw list with OpenGL: every camera in order (texture cameras into their
// textures first), each with the opaque shapes, then the blob shadows, then the see-through
// shapes from far to near.
class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool Init(std::string& error);
    // `background` fills the screen when no camera draws on it.
    void Draw(const DrawList& list, glm::ivec2 screenPixels, glm::vec4 background);

    // Render textures that have a GPU copy (tests watch them go when their last user does).
    size_t TargetCount() const { return m_Targets.size(); }

private:
    struct Mesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
    };
    struct Target {
        std::weak_ptr<RenderTexture> owner;
        GLuint fbo = 0, colour = 0, depth = 0;
    };

    void DrawCamera(const DrawList& list, const CameraItem& camera, const RenderTexture* into);
    void DrawItem(const DrawItem& item, const RenderTexture* into);
    Target& TargetFor(const std::shared_ptr<RenderTexture>& texture);
    void DropUnusedTargets();

    GlProgram m_Lit, m_Shadow;
    std::array<Mesh, static_cast<size_t>(PrimitiveShape::COUNT)> m_Meshes{};
    GLuint m_White = 0;
    std::unordered_map<uint64_t, Target> m_Targets;
    std::vector<std::pair<float, const mq::DrawItem*>> m_Sorted;

    struct LitUniforms {
        GLint model, viewProj, normalMatrix, colour, emission, rim, rimStrength, unlit, texture, toLight,
            lightColour, ambient, cameraPosition, cameraForward, orthographic;
    } m_LitU{};
    struct ShadowUniforms {
        GLint model, viewProj, strength;
    } m_ShadowU{};
};

} // namespace mq
