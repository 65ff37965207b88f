/*
 * Follows a pooled particle effect from its spawn, through its play, to the moment it puts itself
 * back in the pool. The fixture builds a short effect on a template node outside the scene, and
 * the tests move scene time forward and watch the parent, the active flag and the idle count.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "game/core/pool/object_pool.h"
#include "game/core/pool/pooled_particle.h"

using namespace mq;

namespace {
struct PooledParticleTest : ::testing::Test {
    Scene scene;
    ObjectPool* pool = scene.CreateNode("Pool")->AddComponent<ObjectPool>();
    Node* level = scene.CreateNode("Level");
    Node templ{"Dust"};
    PooledParticle* effect = nullptr;

    void SetUp() override {
        pool->SetUp();
        auto* emitter = templ.AddComponent<ParticleEmitter>();
        // Emission ends at 0.1 s and a particle lives 0.2 s, so the effect is over by about 0.3 s.
        // The first test looks at 0.15 s, with particles still alive, and at 0.5 s, after the end.
        emitter->duration = 0.1f;
        emitter->burst = 4;
        emitter->lifetime = {0.2f, 0.2f};
        effect = templ.AddComponent<PooledParticle>();
        effect->particleName = "Dust_Puff";
    }
};
} // namespace

TEST_F(PooledParticleTest, PlaysWhenSpawnedAndReturnsItselfWhenItStops) {
    PooledParticle* puff = ObjectPool::SpawnObject(*effect, glm::vec3(1, 0, 2), level);
    ParticleEmitter* emitter = puff->Emitter();
    ASSERT_NE(emitter, nullptr);
    EXPECT_TRUE(emitter->IsPlaying());
    EXPECT_TRUE(puff->GetNode().IsActiveInHierarchy());
    EXPECT_EQ(puff->GetNode().Parent(), level);

    scene.Step(0.15);
    EXPECT_EQ(puff->GetNode().Parent(), level) << "still going while particles live";
    scene.Step(0.35);
    EXPECT_FALSE(emitter->IsPlaying());
    EXPECT_FALSE(puff->GetNode().IsActiveSelf());
    EXPECT_EQ(puff->GetNode().Parent(), &pool->GetNode());
    EXPECT_EQ(ObjectPool::IdleCount("Dust_Puff"), 1u);

    PooledParticle* again = ObjectPool::SpawnObject(*effect, level);
    EXPECT_EQ(again, puff);
    EXPECT_TRUE(again->Emitter()->IsPlaying());
    scene.Step(0.5);
    // The second spawn emptied the queue, so one return gives 1 again, while a double return would
    // give 2.
    EXPECT_EQ(ObjectPool::IdleCount("Dust_Puff"), 1u) << "returned once per play";
}

TEST_F(PooledParticleTest, MaterialGoesToTheEmitter) {
    PooledParticle* puff = ObjectPool::SpawnObject(*effect, level);
    auto look = std::make_shared<ParticleMaterial>();
    puff->SetMaterial(look);
    // Comparing shared pointers checks that the emitter holds this very material, not an equal
    // copy.
    EXPECT_EQ(puff->Emitter()->material, look);
}

TEST_F(PooledParticleTest, AnEffectWithoutAnEmitterIsReported) {
    LogCapture log;
    // No particleName is set here, so the pooling name is the default one, while the warning uses
    // the node's name.
    Node bare("Bare");
    bare.AddComponent<PooledParticle>();
    PooledParticle* spawned = ObjectPool::SpawnObject(*bare.GetComponent<PooledParticle>(), level);
    EXPECT_EQ(spawned->PoolingName(), "Pooled_Particle");
    EXPECT_TRUE(spawned->GetNode().IsActiveSelf());
    spawned->SetMaterial(std::make_shared<ParticleMaterial>());
    EXPECT_TRUE(log.Contains("Pooled particle Bare has no particle emitter on its object"));
}
