/*
 * Measures the triangles that EffectsMeshBuilder makes from a scene's particles and lines for a
 * given camera. Emitter places one motionless particle at a known point, and Build passes the
 * scene's EffectsSystem through the builder into mesh. Builder and mesh live in the fixture, so a
 * second Build must replace the first result, not add to it.
 */
#include <gtest/gtest.h>

#include "engine/effects/effects_mesh.h"
#include "engine/effects/effects_system.h"
#include "engine/effects/line_renderer.h"
#include "engine/effects/particle_emitter.h"
#include "engine/render/projection.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

using namespace mq;

namespace {
struct EffectsMeshTest : ::testing::Test {
    Scene scene;
    EffectsMeshBuilder builder;
    EffectsMesh mesh;
    CameraView camera; // at the origin looking along +z

    // Both ends of each range are equal, which takes chance out of size, speed and lifetime. Play
    // emits the burst at once, so a mesh can be built without stepping the scene.
    ParticleEmitter* Emitter(glm::vec3 at, float size, bool additive = false) {
        Node* n = scene.CreateNode("Puff");
        n->GetTransform().SetPosition(at);
        auto* e = n->AddComponent<ParticleEmitter>();
        e->burst = 1;
        e->speed = {0, 0};
        e->startSize = {size, size};
        e->lifetime = {5, 5};
        e->material = std::make_shared<ParticleMaterial>();
        e->material->additive = additive;
        e->Play();
        return e;
    }
    void Build() { builder.Build(scene.Service<EffectsSystem>(), camera, mesh); }
};
} // namespace

TEST_F(EffectsMeshTest, ParticlesAreSquaresFacingTheCameraFarOnesFirst) {
    Emitter({0, 0, 5}, 2);
    Emitter({1, 0, 20}, 4);
    Emitter({0, 1, 8}, 1, true);
    // Turning the camera makes the test meaningful: squares that merely faced the world's z axis
    // would fail the checks below.
    camera.rotation = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
    Build();
    // Three particles give four vertices each. At six indices a square, the two blended ones make
    // 12 and the additive one 6, in a list of its own.
    ASSERT_EQ(mesh.vertices.size(), 12u);
    ASSERT_EQ(mesh.blended.size(), 12u);
    ASSERT_EQ(mesh.additive.size(), 6u);
    const glm::vec3 forward = camera.rotation * glm::vec3(0, 0, 1);
    // Each square lies across the view: its edges are square to the camera's forward.
    for (size_t q = 0; q < 3; ++q) {
        const EffectVertex* v = &mesh.vertices[4 * q];
        EXPECT_NEAR(glm::dot(v[1].position - v[0].position, forward), 0, 1e-4f);
        EXPECT_NEAR(glm::dot(v[3].position - v[0].position, forward), 0, 1e-4f);
    }
    // The far, large particle is drawn first.
    const EffectVertex& first = mesh.vertices[mesh.blended[0]];
    // Indices 0 and 2 of the first triangle are opposite corners. The size 4 particle has a
    // diagonal of 4√2, about 5.66; the nearer one of size 2 would give 2.83.
    const EffectVertex& opposite = mesh.vertices[mesh.blended[2]];
    EXPECT_NEAR(glm::length(opposite.position - first.position), 4 * std::sqrt(2.0f), 1e-4f);
}

TEST_F(EffectsMeshTest, LinesAreBandsOfTheirWidthAcrossTheView) {
    Node* n = scene.CreateNode("Trail");
    auto* line = n->AddComponent<LineRenderer>();
    line->width = 0.5f;
    // The repeated point makes a segment of no length and no direction. It still gets its pair of
    // vertices, 8 in all with 3 × 6 indices, and its band must keep the full width.
    line->positions = {{0, 0, 10}, {2, 0, 10}, {2, 0, 10}, {2, 3, 10}};
    Build();
    ASSERT_EQ(mesh.vertices.size(), 8u);
    EXPECT_EQ(mesh.blended.size(), 18u);
    // Vertices come in pairs, one on each side of a point of the line.
    for (size_t i = 0; i < mesh.vertices.size(); i += 2) {
        glm::vec3 across = mesh.vertices[i + 1].position - mesh.vertices[i].position;
        EXPECT_NEAR(glm::length(across), 0.5f, 1e-4f) << i;
        glm::vec3 toEye =
            camera.position - 0.5f * (mesh.vertices[i].position + mesh.vertices[i + 1].position);
        EXPECT_NEAR(glm::dot(across, toEye), 0, 1e-3f) << i; // turned to face the eye
    }
    // Along the first segment the band runs across it (up and down).
    EXPECT_NEAR(std::abs((mesh.vertices[1].position - mesh.vertices[0].position).y), 0.5f, 1e-4f);

    line->positions.resize(1);
    Build();
    EXPECT_TRUE(mesh.vertices.empty()); // one point draws nothing
}
