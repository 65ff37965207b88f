#include "engine/frontend/scene_renderer.h"

#include <algorithm>
#include <cstddef>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"

namespace mq {
namespace {

constexpr const char* LIT_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    gl_Position = uViewProj * world;
}
)";

constexpr const char* LIT_FRAGMENT = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColour;
uniform vec3 uEmission;
uniform vec4 uRim;
uniform float uRimStrength;
uniform float uUnlit;
uniform sampler2D uTexture;
uniform vec3 uToLight;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uCameraForward;
uniform float uOrthographic;
out vec4 outColour;
void main() {
    vec4 albedo = uColour * texture(uTexture, vUv);
    vec3 n = normalize(vNormal);
    vec3 colour = albedo.rgb;
    if (uUnlit < 0.5) {
        float direct = max(dot(n, uToLight), 0.0);
        // Soft fill: a little more from the sky than from the ground.
        vec3 ambient = uAmbient * mix(0.8, 1.1, 0.5 + 0.5 * n.y);
        colour = albedo.rgb * (ambient + uLightColour * direct);
    }
    vec3 toEye = uOrthographic > 0.5 ? -uCameraForward : normalize(uCameraPosition - vWorld);
    float edge = 1.0 - max(dot(n, toEye), 0.0);
    colour += uRim.rgb * (uRim.a * uRimStrength * edge * edge * edge) + uEmission;
    outColour = vec4(colour, albedo.a);
}
)";

constexpr const char* SHADOW_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec2 vUv;
void main() {
    vUv = aUv * 2.0 - 1.0;
    gl_Position = uViewProj * uModel * vec4(aPosition, 1.0);
}
)";

constexpr const char* SHADOW_FRAGMENT = R"(
in vec2 vUv;
uniform float uStrength;
out vec4 outColour;
void main() {
    float r = length(vUv);
    float a = uStrength * (1.0 - smoothstep(0.3, 1.0, r));
    outColour = vec4(0.0, 0.0, 0.0, a);
}
)";

constexpr float SHADOW_LIFT = 0.01f; // above the ground, so the ground never hides it

} // namespace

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
    glDeleteTextures(1, &m_White);
}

bool SceneRenderer::Init(std::string& error) {
    if (!m_Lit.Build("lit", LIT_VERTEX, LIT_FRAGMENT, error)) return false;
    if (!m_Shadow.Build("shadow", SHADOW_VERTEX, SHADOW_FRAGMENT, error)) return false;
    auto u = [](const GlProgram& p, const char* name) { return p.Uniform(name); };
    m_LitU = {u(m_Lit, "uModel"),          u(m_Lit, "uViewProj"),      u(m_Lit, "uNormalMatrix"),
              u(m_Lit, "uColour"),         u(m_Lit, "uEmission"),      u(m_Lit, "uRim"),
              u(m_Lit, "uRimStrength"),    u(m_Lit, "uUnlit"),         u(m_Lit, "uTexture"),
              u(m_Lit, "uToLight"),        u(m_Lit, "uLightColour"),   u(m_Lit, "uAmbient"),
              u(m_Lit, "uCameraPosition"), u(m_Lit, "uCameraForward"), u(m_Lit, "uOrthographic")};
    m_ShadowU = {u(m_Shadow, "uModel"), u(m_Shadow, "uViewProj"), u(m_Shadow, "uStrength")};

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
        m.count = static_cast<GLsizei>(data.indices.size());
    }
    glBindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_White);
    glBindTexture(GL_TEXTURE_2D, m_White);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

SceneRenderer::Target& SceneRenderer::TargetFor(const std::shared_ptr<RenderTexture>& texture) {
    auto it = m_Targets.find(texture->Serial());
    if (it != m_Targets.end()) return it->second;
    Target t;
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
    // A texture nobody has drawn into yet shows white.
    glViewport(0, 0, texture->Width(), texture->Height());
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return m_Targets.emplace(texture->Serial(), t).first->second;
}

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

void SceneRenderer::Draw(const DrawList& list, glm::ivec2 screen, glm::vec4 background) {
    DropUnusedTargets();
    // Every texture drawn into or shown this frame gets its GPU copy before drawing starts.
    for (const CameraItem& camera : list.cameras)
        if (camera.target) TargetFor(camera.target);
    for (const auto* items : {&list.opaque, &list.transparent})
        for (const mq::DrawItem& item : *items)
            if (item.material->texture) TargetFor(item.material->texture);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    bool screenCleared = false;
    for (const CameraItem& camera : list.cameras) {
        if (camera.target) {
            Target& t = TargetFor(camera.target);
            glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
            glViewport(0, 0, camera.target->Width(), camera.target->Height());
            DrawCamera(list, camera, camera.target.get());
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, screen.x, screen.y);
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

void SceneRenderer::DrawCamera(const DrawList& list, const CameraItem& camera, const RenderTexture* into) {
    glClearColor(camera.clearColour.x, camera.clearColour.y, camera.clearColour.z, camera.clearColour.w);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    const glm::mat4 viewProj = camera.view.ProjectionMatrix() * camera.view.ViewMatrix();
    const glm::vec3 forward = glm::normalize(camera.view.rotation) * glm::vec3(0, 0, 1);

    glUseProgram(m_Lit.Id());
    glUniformMatrix4fv(m_LitU.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(m_LitU.toLight, 1, glm::value_ptr(-list.light.direction));
    glUniform3fv(m_LitU.lightColour, 1, glm::value_ptr(list.light.colour));
    glUniform3fv(m_LitU.ambient, 1, glm::value_ptr(list.light.ambient));
    glUniform3fv(m_LitU.cameraPosition, 1, glm::value_ptr(camera.view.position));
    glUniform3fv(m_LitU.cameraForward, 1, glm::value_ptr(forward));
    glUniform1f(m_LitU.orthographic, camera.view.lens.orthographic ? 1.0f : 0.0f);
    glUniform1i(m_LitU.texture, 0);
    glActiveTexture(GL_TEXTURE0);

    glDisable(GL_BLEND);
    for (const mq::DrawItem& item : list.opaque)
        DrawItem(item, into);

    if (!list.shadows.empty()) {
        glUseProgram(m_Shadow.Id());
        glUniformMatrix4fv(m_ShadowU.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1, -1);
        glFrontFace(GL_CW);
        const Mesh& plane = m_Meshes[static_cast<size_t>(PrimitiveShape::Plane)];
        glBindVertexArray(plane.vao);
        for (const ShadowBlob& b : list.shadows) {
            glm::mat4 model = glm::translate(glm::mat4(1), b.centre + glm::vec3(0, SHADOW_LIFT, 0)) *
                              glm::scale(glm::mat4(1), glm::vec3(2 * b.radius, 1, 2 * b.radius));
            glUniformMatrix4fv(m_ShadowU.model, 1, GL_FALSE, glm::value_ptr(model));
            glUniform1f(m_ShadowU.strength, b.strength);
            glDrawElements(GL_TRIANGLES, plane.count, GL_UNSIGNED_INT, nullptr);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glUseProgram(m_Lit.Id());
    }

    if (!list.transparent.empty()) {
        m_Sorted.clear();
        for (const mq::DrawItem& item : list.transparent) {
            glm::vec3 centre(item.meshToWorld[3]);
            m_Sorted.emplace_back(glm::dot(centre - camera.view.position, forward), &item);
        }
        std::stable_sort(m_Sorted.begin(), m_Sorted.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const auto& [distance, item] : m_Sorted)
            DrawItem(*item, into);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void SceneRenderer::DrawItem(const mq::DrawItem& item, const RenderTexture* into) {
    glm::mat3 linear(item.meshToWorld);
    float det = glm::determinant(linear);
    if (!(std::abs(det) > 1e-12f) || item.shape >= PrimitiveShape::COUNT) return; // scaled flat to nothing
    const Material& m = *item.material;
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    // A mirrored node turns its triangles inside out.
    glFrontFace(det < 0 ? GL_CCW : GL_CW);
    glUniformMatrix4fv(m_LitU.model, 1, GL_FALSE, glm::value_ptr(item.meshToWorld));
    glUniformMatrix3fv(m_LitU.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glUniform4fv(m_LitU.colour, 1, glm::value_ptr(m.colour));
    glUniform3fv(m_LitU.emission, 1, glm::value_ptr(m.emission));
    glUniform4fv(m_LitU.rim, 1, glm::value_ptr(m.rimColour));
    glUniform1f(m_LitU.rimStrength, m.rimStrength);
    glUniform1f(m_LitU.unlit, m.unlit ? 1.0f : 0.0f);
    // A texture cannot show itself while it is being drawn into.
    GLuint texture = m_White;
    if (m.texture && m.texture.get() != into)
        if (auto it = m_Targets.find(m.texture->Serial()); it != m_Targets.end()) texture = it->second.colour;
    glBindTexture(GL_TEXTURE_2D, texture);
    const Mesh& mesh = m_Meshes[static_cast<size_t>(item.shape)];
    glBindVertexArray(mesh.vao);
    glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr);
}

} // namespace mq
