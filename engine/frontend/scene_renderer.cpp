/*
 * Turns a DrawList into OpenGL draws, camera by camera. Init has to succeed before Draw, since it
 * builds the programs, meshes and buffers. Draw first settles the GPU copies of render textures,
 * then sorts and packs the opaque items and places the shadows, once per frame. For each camera,
 * Select culls packed instances into m_Visible and m_Runs, Upload sends them, and DrawRuns issues
 * one instanced call per run. The opaque and transparent passes share those two vectors, so one
 * pass must be drawn before the next Select.
 */
#include "engine/frontend/scene_renderer.h"

#include <algorithm>
#include <cstddef>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"

namespace mq {
namespace {

// Each iModel and iNormal input is one matrix column, read once per instance. Normals have their
// own matrix, because the model matrix would tilt them under uneven scaling.
constexpr const char* LIT_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iColour;
layout(location = 11) in vec4 iEmission;
layout(location = 12) in vec4 iRim;
layout(location = 13) in vec4 iFlags;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
flat out vec4 vColour;
flat out vec4 vEmission;
flat out vec4 vRim;
flat out float vUnlit;
void main() {
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vUv = aUv;
    vColour = iColour;
    vEmission = iEmission;
    vRim = iRim;
    vUnlit = iFlags.x;
    gl_Position = uViewProj * world;
}
)";

constexpr const char* LIT_FRAGMENT = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vColour;
flat in vec4 vEmission;
flat in vec4 vRim;
flat in float vUnlit;
uniform sampler2D uTexture;
uniform vec3 uToLight;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uCameraForward;
uniform float uOrthographic;
out vec4 outColour;
void main() {
    vec4 albedo = vColour * texture(uTexture, vUv);
    vec3 n = normalize(vNormal);
    vec3 colour = albedo.rgb;
    if (vUnlit < 0.5) {
        float direct = max(dot(n, uToLight), 0.0);
        // Soft fill: a little more from the sky than from the ground.
        vec3 ambient = uAmbient * mix(0.8, 1.1, 0.5 + 0.5 * n.y);
        colour = albedo.rgb * (ambient + uLightColour * direct);
    }
    vec3 toEye = uOrthographic > 0.5 ? -uCameraForward : normalize(uCameraPosition - vWorld);
    float edge = 1.0 - max(dot(n, toEye), 0.0);
    colour += vRim.rgb * (vRim.a * vEmission.w * edge * edge * edge) + vEmission.rgb;
    outColour = vec4(colour, albedo.a);
}
)";

constexpr const char* SHADOW_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 10) in vec4 iStrength;
uniform mat4 uViewProj;
out vec2 vUv;
flat out float vStrength;
void main() {
    vUv = aUv * 2.0 - 1.0;
    vStrength = iStrength.x;
    gl_Position = uViewProj * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
}
)";

// Full strength up to r = 0.3 and nothing from 1.0 on, which turns the square plane into a round
// blob. At r = 0.65, halfway between, smoothstep gives 0.5 and the alpha is half of vStrength.
constexpr const char* SHADOW_FRAGMENT = R"(
in vec2 vUv;
flat in float vStrength;
out vec4 outColour;
void main() {
    float r = length(vUv);
    outColour = vec4(0.0, 0.0, 0.0, vStrength * (1.0 - smoothstep(0.3, 1.0, r)));
}
)";

constexpr float SHADOW_LIFT = 0.01f; // above the ground, so the ground never hides it

// Per-instance attributes: location, number of floats, offset in the instance record.
struct InstanceAttribute {
    GLuint location;
    GLint size;
    size_t offset;
};
using I = SceneRenderer::Instance;
// An attribute holds at most four floats, so the matrix takes one location per column; column 2
// starts 32 bytes into model. The locations must match those in LIT_VERTEX.
constexpr InstanceAttribute LIT_ATTRIBUTES[] = {
    {3, 4, offsetof(I, model) + 0 * sizeof(glm::vec4)},
    {4, 4, offsetof(I, model) + 1 * sizeof(glm::vec4)},
    {5, 4, offsetof(I, model) + 2 * sizeof(glm::vec4)},
    {6, 4, offsetof(I, model) + 3 * sizeof(glm::vec4)},
    {7, 3, offsetof(I, normal0)},
    {8, 3, offsetof(I, normal1)},
    {9, 3, offsetof(I, normal2)},
    {10, 4, offsetof(I, colour)},
    {11, 4, offsetof(I, emission)},
    {12, 4, offsetof(I, rim)},
    {13, 4, offsetof(I, flags)},
};
using S = SceneRenderer::ShadowInstance;
constexpr InstanceAttribute SHADOW_ATTRIBUTES[] = {
    {3, 4, offsetof(S, model) + 0 * sizeof(glm::vec4)},
    {4, 4, offsetof(S, model) + 1 * sizeof(glm::vec4)},
    {5, 4, offsetof(S, model) + 2 * sizeof(glm::vec4)},
    {6, 4, offsetof(S, model) + 3 * sizeof(glm::vec4)},
    {10, 4, offsetof(S, strength)},
};

// Points the per-instance inputs of the bound vertex array at a run's first record.
// glDrawElementsInstanced takes no starting instance, so the start goes into the pointer: with a
// stride of 176 bytes and first = 3, model column 1 is read from 3 * 176 + 16 = 544. Divisor 1
// advances once per instance, not per vertex.
template <size_t N>
void PointInstances(const InstanceAttribute (&attributes)[N], GLuint buffer, size_t stride, size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    for (const InstanceAttribute& a : attributes) {
        glEnableVertexAttribArray(a.location);
        glVertexAttribPointer(a.location, a.size, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                              reinterpret_cast<void*>(first * stride + a.offset));
        glVertexAttribDivisor(a.location, 1);
    }
}

template <class T>
void Upload(GLuint buffer, const std::vector<T>& data) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Fresh storage every time, so the driver never waits for the previous draw to finish.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data(),
                 GL_STREAM_DRAW);
}

} // namespace

// Needs the GL context to be current. Handles still 0 after an Init that stopped early do no harm,
// as the glDelete calls ignore 0.
SceneRenderer::~SceneRenderer() {
    for (Mesh& m : m_Meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [serial, t] : m_Targets) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.colour);
        glDeleteRenderbuffers(1, &t.depth);
    }
    glDeleteVertexArrays(1, &m_ShadowVao);
    const GLuint buffers[] = {m_OpaqueBuffer, m_TransparentBuffer, m_ShadowBuffer};
    glDeleteBuffers(3, buffers);
    glDeleteTextures(1, &m_White);
}

bool SceneRenderer::Init(std::string& error) {
    if (!m_Lit.Build("lit", LIT_VERTEX, LIT_FRAGMENT, error)) return false;
    if (!m_Shadow.Build("shadow", SHADOW_VERTEX, SHADOW_FRAGMENT, error)) return false;
    auto u = [this](const char* name) { return m_Lit.Uniform(name); };
    m_LitU = {u("uViewProj"), u("uTexture"),        u("uToLight"),       u("uLightColour"),
              u("uAmbient"),  u("uCameraPosition"), u("uCameraForward"), u("uOrthographic")};
    m_ShadowViewProj = m_Shadow.Uniform("uViewProj");
    glGenBuffers(1, &m_OpaqueBuffer);
    glGenBuffers(1, &m_TransparentBuffer);
    glGenBuffers(1, &m_ShadowBuffer);

    // Records the mesh's buffers and vertex layout in whichever vertex array is bound. That
    // includes the index buffer, so the draws need not bind it again.
    auto meshAttributes = [](const Mesh& m) {
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        const GLsizei stride = sizeof(MeshVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    };
    for (size_t s = 0; s < m_Meshes.size(); ++s) {
        MeshData data = BuildPrimitive(static_cast<PrimitiveShape>(s));
        Mesh& m = m_Meshes[s];
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        meshAttributes(m);
        m.count = static_cast<GLsizei>(data.indices.size());
    }
    // Shadows are planes with their own per-instance layout.
    glGenVertexArrays(1, &m_ShadowVao);
    glBindVertexArray(m_ShadowVao);
    // Shares the plane mesh's buffers, so it has to come after the loop that creates them.
    meshAttributes(m_Meshes[static_cast<size_t>(PrimitiveShape::Plane)]);
    glBindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_White);
    glBindTexture(GL_TEXTURE_2D, m_White);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps; with level 0 alone the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

// Returns the GPU copy of a render texture, creating it on first use. For a known one, a changed
// Clears() count means a clear was requested since the last look; several requests collapse into
// one clear with the current colour. Clearing changes the bound framebuffer and the viewport, so
// Draw calls this before it sets up any camera. The reference survives later insertions, since
// unordered_map does not move its elements.
SceneRenderer::Target& SceneRenderer::TargetFor(const std::shared_ptr<RenderTexture>& texture) {
    auto it = m_Targets.find(texture->Serial());
    if (it != m_Targets.end()) {
        Target& known = it->second;
        if (known.clears != texture->Clears()) {
            known.clears = texture->Clears();
            const glm::vec4 c = texture->ClearColour();
            glBindFramebuffer(GL_FRAMEBUFFER, known.fbo);
            glViewport(0, 0, texture->Width(), texture->Height());
            glClearColor(c.x, c.y, c.z, c.w);
            glDepthMask(GL_TRUE);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        return known;
    }
    Target t;
    // A weak pointer, so the renderer does not keep the texture alive; DropUnusedTargets relies on
    // this.
    t.owner = texture;
    glGenTextures(1, &t.colour);
    glBindTexture(GL_TEXTURE_2D, t.colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->Width(), texture->Height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH32F_STENCIL8, texture->Width(), texture->Height());
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("render texture {}x{} cannot be drawn into", texture->Width(), texture->Height());
    // A texture nobody has drawn into yet shows white, or the colour it was last cleared to.
    t.clears = texture->Clears();
    const glm::vec4 c = texture->Clears() ? texture->ClearColour() : glm::vec4(1);
    glViewport(0, 0, texture->Width(), texture->Height());
    glClearColor(c.x, c.y, c.z, c.w);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return m_Targets.emplace(texture->Serial(), t).first->second;
}

// Frees GPU copies whose render texture has no owner left. erase returns the next iterator, so
// only the other branch steps forward.
void SceneRenderer::DropUnusedTargets() {
    for (auto it = m_Targets.begin(); it != m_Targets.end();) {
        if (it->second.owner.expired()) {
            glDeleteFramebuffers(1, &it->second.fbo);
            glDeleteTextures(1, &it->second.colour);
            glDeleteRenderbuffers(1, &it->second.depth);
            it = m_Targets.erase(it);
        } else {
            ++it;
        }
    }
}

// Fills three parallel vectors: entry i of each describes the same instance, and a skipped item is
// missing from all three. Every item needs a non-null material.
void SceneRenderer::Pack(const std::vector<const DrawItem*>& items, Packed& out) {
    out.instances.clear();
    out.spheres.clear();
    out.keys.clear();
    for (const DrawItem* item : items) {
        glm::mat3 linear(item->meshToWorld);
        float det = glm::determinant(linear);
        // The negated test also skips a NaN determinant. A scale of 0 on one axis gives 0 and is
        // dropped before glm::inverse would divide by it; an out-of-range shape is dropped before
        // it can index m_Meshes.
        if (!(std::abs(det) > 1e-12f) || item->shape >= PrimitiveShape::COUNT) continue; // flat to nothing
        const Material& m = *item->material;
        // Inverse transpose: a scale of (2, 1, 1) scales normals by (0.5, 1, 1), which keeps them
        // perpendicular to the stretched surface. The fragment shader restores their length.
        glm::mat3 normal = glm::transpose(glm::inverse(linear));
        out.instances.push_back({item->meshToWorld, glm::vec4(normal[0], 0), glm::vec4(normal[1], 0),
                                 glm::vec4(normal[2], 0), m.colour, glm::vec4(m.emission, m.rimStrength),
                                 m.rimColour, glm::vec4(m.unlit ? 1.0f : 0.0f, 0, 0, 0)});
        out.spheres.push_back(BoundingSphere(item->shape, item->meshToWorld));
        // A mirrored node turns its triangles inside out, so it needs the other winding.
        out.keys.push_back({item->shape, det < 0, m.texture.get()});
    }
}

// Joins only neighbours, so the drawing order is kept. Keys A A B A, all visible, give runs
// starting at 0, 2 and 3 with counts 2, 1 and 1. If B is culled, the three A instances form one
// run. A run's first is an index into out, not into all.
void SceneRenderer::Select(const Packed& all, const Frustum& view, std::vector<Instance>& out,
                           std::vector<Run>& runs) {
    out.clear();
    runs.clear();
    for (size_t i = 0; i < all.instances.size(); ++i) {
        if (!view.Sees(all.spheres[i])) continue;
        out.push_back(all.instances[i]);
        if (!runs.empty() && runs.back().key == all.keys[i])
            ++runs.back().count;
        else
            runs.push_back({all.keys[i], static_cast<uint32_t>(out.size() - 1), 1});
    }
}

// The list must stay unchanged during the call, because m_Order, m_ByDistance and the run keys
// hold raw pointers to its items and their textures.
void SceneRenderer::Draw(const DrawList& list, glm::ivec2 screen, glm::vec4 background) {
    m_DrawCalls = 0;
    DropUnusedTargets();
    // Every texture drawn into or shown this frame gets its GPU copy before drawing starts.
    for (const CameraItem& camera : list.cameras)
        if (camera.target) TargetFor(camera.target);
    for (const auto* items : {&list.opaque, &list.transparent})
        for (const DrawItem& item : *items)
            if (item.material->texture) TargetFor(item.material->texture);

    // Opaque shapes and shadows look the same from every camera: packed once per frame.
    m_Order.clear();
    for (const DrawItem& item : list.opaque)
        m_Order.push_back(&item);
    // Puts equal shapes and textures side by side, so Select can form long runs. The items lie in
    // one vector, so comparing their addresses last keeps list order among equals.
    std::sort(m_Order.begin(), m_Order.end(), [](const DrawItem* a, const DrawItem* b) {
        if (a->shape != b->shape) return a->shape < b->shape;
        const RenderTexture *ta = a->material->texture.get(), *tb = b->material->texture.get();
        if (ta != tb) return ta < tb;
        return a < b;
    });
    Pack(m_Order, m_Opaque);
    m_Shadows.clear();
    m_ShadowSpheres.clear();
    for (const ShadowBlob& b : list.shadows) {
        glm::vec3 centre = b.centre + glm::vec3(0, SHADOW_LIFT, 0);
        glm::mat4 model = glm::translate(glm::mat4(1), centre) *
                          glm::scale(glm::mat4(1), glm::vec3(2 * b.radius, 1, 2 * b.radius));
        m_Shadows.push_back({model, glm::vec4(b.strength, 0, 0, 0)});
        m_ShadowSpheres.push_back({centre, b.radius});
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    bool screenCleared = false;
    for (const CameraItem& camera : list.cameras) {
        if (camera.target) {
            glBindFramebuffer(GL_FRAMEBUFFER, m_Targets.at(camera.target->Serial()).fbo);
            glViewport(0, 0, camera.target->Width(), camera.target->Height());
            DrawCamera(list, camera, camera.target.get());
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, screen.x, screen.y);
            // A copy, because the list is const; the viewport becomes the real screen size, while
            // texture cameras keep their own.
            CameraItem onScreen = camera;
            onScreen.view.viewport = glm::vec2(screen);
            DrawCamera(list, onScreen, nullptr);
            screenCleared = true;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screen.x, screen.y);
    if (!screenCleared) {
        glClearColor(background.x, background.y, background.z, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glBindVertexArray(0);
}

// The buffer must already hold the instances that the runs index, as Select and Upload leave them.
// A null into means the screen.
void SceneRenderer::DrawRuns(const std::vector<Run>& runs, GLuint buffer, const RenderTexture* into) {
    for (const Run& run : runs) {
        const Mesh& mesh = m_Meshes[static_cast<size_t>(run.key.shape)];
        glBindVertexArray(mesh.vao);
        PointInstances(LIT_ATTRIBUTES, buffer, sizeof(Instance), run.first);
        // Clockwise triangles face the viewer here. A mirrored transform reverses their order, so
        // the front face is swapped, or culling would remove the outside and show the inside.
        glFrontFace(run.key.mirrored ? GL_CCW : GL_CW);
        // A texture cannot show itself while it is being drawn into.
        GLuint texture = m_White;
        if (run.key.texture && run.key.texture != into)
            if (auto it = m_Targets.find(run.key.texture->Serial()); it != m_Targets.end())
                texture = it->second.colour;
        glBindTexture(GL_TEXTURE_2D, texture);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(run.count));
        ++m_DrawCalls;
    }
}

// Draws one camera's view into the framebuffer and viewport set by the caller. Order matters:
// opaque shapes fill the depth buffer, then shadows and transparent shapes are tested against it
// without writing. Depth writes are switched back on at the end, as later clears need them.
void SceneRenderer::DrawCamera(const DrawList& list, const CameraItem& camera, const RenderTexture* into) {
    glClearColor(camera.clearColour.x, camera.clearColour.y, camera.clearColour.z, camera.clearColour.w);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    const glm::mat4 viewProj = camera.view.ProjectionMatrix() * camera.view.ViewMatrix();
    const glm::vec3 forward = glm::normalize(camera.view.rotation) * glm::vec3(0, 0, 1);

    glUseProgram(m_Lit.Id());
    glUniformMatrix4fv(m_LitU.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    // The shader wants the way towards the light, hence the minus. It does not normalise this
    // vector, so its length scales the direct light.
    glUniform3fv(m_LitU.toLight, 1, glm::value_ptr(-list.light.direction));
    glUniform3fv(m_LitU.lightColour, 1, glm::value_ptr(list.light.colour));
    glUniform3fv(m_LitU.ambient, 1, glm::value_ptr(list.light.ambient));
    glUniform3fv(m_LitU.cameraPosition, 1, glm::value_ptr(camera.view.position));
    glUniform3fv(m_LitU.cameraForward, 1, glm::value_ptr(forward));
    glUniform1f(m_LitU.orthographic, camera.view.lens.orthographic ? 1.0f : 0.0f);
    glUniform1i(m_LitU.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
    const Frustum view(viewProj);
    Select(m_Opaque, view, m_Visible, m_Runs);
    // The buffer is refilled for each camera. Draws already issued keep the earlier contents,
    // because GL commands take effect in order.
    Upload(m_OpaqueBuffer, m_Visible);
    DrawRuns(m_Runs, m_OpaqueBuffer, into);

    m_VisibleShadows.clear();
    for (size_t i = 0; i < m_Shadows.size(); ++i)
        if (view.Sees(m_ShadowSpheres[i])) m_VisibleShadows.push_back(m_Shadows[i]);
    if (!m_VisibleShadows.empty()) {
        Upload(m_ShadowBuffer, m_VisibleShadows);
        glUseProgram(m_Shadow.Id());
        glUniformMatrix4fv(m_ShadowViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Overlapping blobs blend instead of hiding one another: two of alpha 0.5 leave 0.25 of
        // the ground's colour.
        glDepthMask(GL_FALSE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pulls the blobs towards the viewer in depth, on top of SHADOW_LIFT.
        glPolygonOffset(-1, -1);
        glFrontFace(GL_CW);
        glBindVertexArray(m_ShadowVao);
        PointInstances(SHADOW_ATTRIBUTES, m_ShadowBuffer, sizeof(ShadowInstance), 0);
        const Mesh& plane = m_Meshes[static_cast<size_t>(PrimitiveShape::Plane)];
        glDrawElementsInstanced(GL_TRIANGLES, plane.count, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(m_VisibleShadows.size()));
        ++m_DrawCalls;
        glDisable(GL_POLYGON_OFFSET_FILL);
        // The transparent pass sets no program itself, so the lit one has to be back in use.
        glUseProgram(m_Lit.Id());
    }

    if (!list.transparent.empty()) {
        // Far to near for this camera; equals keep their order in the list.
        m_ByDistance.clear();
        // Distance is measured along the view direction: an item 3 to the side and 4 ahead counts
        // as 4, not 5. It is taken at the item's origin, so whole items are ordered, not their
        // triangles.
        for (const DrawItem& item : list.transparent)
            m_ByDistance.emplace_back(
                glm::dot(glm::vec3(item.meshToWorld[3]) - camera.view.position, forward), &item);
        std::sort(m_ByDistance.begin(), m_ByDistance.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
        m_Order.clear();
        for (const auto& [distance, item] : m_ByDistance)
            m_Order.push_back(item);
        // Packed again for each camera, since the order depends on its view. m_Order is free for
        // reuse because Draw has already packed the opaque items.
        Pack(m_Order, m_Transparent);
        Select(m_Transparent, view, m_Visible, m_Runs);
        Upload(m_TransparentBuffer, m_Visible);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Without depth writes, a see-through shape cannot block another one drawn after it.
        glDepthMask(GL_FALSE);
        DrawRuns(m_Runs, m_TransparentBuffer, into);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

} // namespace mq
