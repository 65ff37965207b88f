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
#include "engine/render/frustum.h"

namespace mq {

// Draws a frame's draw list with OpenGL: every camera in order (texture cameras into their
// textures first), each with the opaque shapes, then the blob shadows, then the see-through
// shapes from far to near. Each camera skips what lies outside its view, and shapes go to the
// driver in instanced runs (one draw for every run of the same shape, texture and
// handedness), so thousands of props cost a handful of draws.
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
    // Draw calls made by the last Draw.
    int DrawCalls() const { return m_DrawCalls; }

    // One shape's placement and look, as the shader reads it per instance.
    struct Instance {
        glm::mat4 model;
        glm::vec4 normal0, normal1, normal2; // the normal matrix, one column each (w unused)
        glm::vec4 colour;
        glm::vec4 emission; // xyz emission, w rim strength
        glm::vec4 rim;
        glm::vec4 flags; // x: unlit
    };
    struct ShadowInstance {
        glm::mat4 model;
        glm::vec4 strength; // x
    };

private:
    struct Mesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
    };
    struct Target {
        std::weak_ptr<RenderTexture> owner;
        GLuint fbo = 0, colour = 0, depth = 0;
        uint64_t clears = 0; // clear requests of the texture applied so far
    };
    // What must match for instances to share a draw.
    struct RunKey {
        PrimitiveShape shape;
        bool mirrored;
        const RenderTexture* texture;
        bool operator==(const RunKey&) const = default;
    };
    // A run of instances drawn with one call.
    struct Run {
        RunKey key;
        uint32_t first, count;
    };
    // Items turned into instances, with what culling and batching need.
    struct Packed {
        std::vector<Instance> instances;
        std::vector<Sphere> spheres;
        std::vector<RunKey> keys;
    };

    void DrawCamera(const DrawList& list, const CameraItem& camera, const RenderTexture* into);
    void DrawRuns(const std::vector<Run>& runs, GLuint buffer, const RenderTexture* into);
    // Turns items, in drawing order, into instances; items that cannot be drawn are left out.
    static void Pack(const std::vector<const DrawItem*>& items, Packed& out);
    // The instances a camera sees, in order, and their runs.
    static void Select(const Packed& all, const Frustum& view, std::vector<Instance>& out,
                       std::vector<Run>& runs);
    Target& TargetFor(const std::shared_ptr<RenderTexture>& texture);
    void DropUnusedTargets();

    GlProgram m_Lit, m_Shadow;
    std::array<Mesh, static_cast<size_t>(PrimitiveShape::COUNT)> m_Meshes{};
    GLuint m_ShadowVao = 0;
    GLuint m_OpaqueBuffer = 0, m_TransparentBuffer = 0, m_ShadowBuffer = 0;
    GLuint m_White = 0;
    std::unordered_map<uint64_t, Target> m_Targets;
    int m_DrawCalls = 0;

    // Reused every frame.
    std::vector<const DrawItem*> m_Order;
    std::vector<std::pair<float, const DrawItem*>> m_ByDistance;
    Packed m_Opaque, m_Transparent;
    std::vector<ShadowInstance> m_Shadows, m_VisibleShadows;
    std::vector<Sphere> m_ShadowSpheres;
    std::vector<Instance> m_Visible;
    std::vector<Run> m_Runs;

    struct LitUniforms {
        GLint viewProj, texture, toLight, lightColour, ambient, cameraPosition, cameraForward, orthographic;
    } m_LitU{};
    GLint m_ShadowViewProj = -1;
};

} // namespace mq
