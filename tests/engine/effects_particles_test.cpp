/*
 * Steps a live Scene to check when particles are born, age and die, and when an emitter reports
 * that it has stopped. The fixture's emitter bursts 8 particles in a 0.2 s cycle, each living 0.5
 * s, and a subscriber counts the stops. Play emits the burst at once; the stop comes only after
 * the cycle has ended and the last particle is gone. The final test covers LineRenderer's points
 * instead.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/effects/effects_system.h"
#include "engine/effects/line_renderer.h"
#include "engine/effects/particle_emitter.h"
#include "engine/scene/scene.h"

using namespace mq;

namespace {
constexpr float DT = 1.0f / 120;

struct EffectsParticlesTest : ::testing::Test {
    Scene scene;
    ParticleEmitter* emitter = nullptr;
    int stops = 0;
    double stoppedAt = -1;

    void SetUp() override {
        emitter = scene.CreateNode("Burst")->AddComponent<ParticleEmitter>();
        emitter->burst = 8;
        emitter->rate = 0;
        emitter->duration = 0.2f;
        // Equal ends give the whole burst one lifetime, so its particles die together at a
        // predictable time.
        emitter->lifetime = {0.5f, 0.5f};
        emitter->onStopped.Subscribe([this] {
            ++stops;
            stoppedAt = scene.Time();
        });
    }
    // Advances in whole steps of DT. The small margin keeps rounding in the sum from adding a step
    // when t should already equal seconds.
    void RunFor(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += DT)
            scene.StepFrame(DT);
    }
};
} // namespace

TEST_F(EffectsParticlesTest, StopNotificationComesOnceAfterTheLastParticleDies) {
    emitter->Play();
    EXPECT_TRUE(emitter->IsPlaying());
    EXPECT_EQ(emitter->Particles().size(), 8u); // the burst leaves at once
    // The cycle ended at 0.2 s and the particles die at 0.5 s, so 0.45 s lies between the two; the
    // next run goes to 0.55 s, past both.
    RunFor(0.45);
    EXPECT_FALSE(emitter->IsEmitting()); // the 0.2 s cycle is over
    EXPECT_TRUE(emitter->IsPlaying());   // but the particles still fly
    EXPECT_EQ(stops, 0);
    RunFor(0.1);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(emitter->IsPlaying());
    EXPECT_TRUE(emitter->Particles().empty());
    // Deaths are noticed only at a step, so the time may be off by about one DT.
    EXPECT_NEAR(stoppedAt, 0.5, 1.5 * DT);
    RunFor(1);
    EXPECT_EQ(stops, 1);
}

TEST_F(EffectsParticlesTest, StopEndsEmissionButParticlesLiveOn) {
    emitter->looping = true;
    emitter->rate = 60;
    emitter->Play();
    RunFor(2);
    EXPECT_EQ(stops, 0); // a looping emitter never runs out
    EXPECT_TRUE(emitter->IsEmitting());
    // A particle born just before this call lives up to 0.5 s more. The two runs below check just
    // before and just after that.
    emitter->Stop();
    EXPECT_FALSE(emitter->Particles().empty());
    RunFor(0.45);
    EXPECT_EQ(stops, 0);
    RunFor(0.1);
    EXPECT_EQ(stops, 1);

    // Stopping with clear, or with nothing in the air, notifies in the next step.
    emitter->Play();
    emitter->Stop(true);
    // Stop does not call subscribers itself, even when it clears the last particles; the count
    // rises only once the scene steps.
    EXPECT_EQ(stops, 1);
    scene.StepFrame(DT);
    EXPECT_EQ(stops, 2);
    emitter->Stop(); // not playing: nothing to tell
    scene.StepFrame(DT);
    EXPECT_EQ(stops, 2);
}

TEST_F(EffectsParticlesTest, PlayDuringACycleDoesNotBurstTwice) {
    emitter->Play();
    emitter->Play();
    EXPECT_EQ(emitter->Particles().size(), 8u);
    RunFor(0.3); // cycle over, particles alive: a new cycle may start
    emitter->Play();
    // The first 8 live until 0.5 s and so are still present at 0.3 s beside the 8 new ones.
    EXPECT_EQ(emitter->Particles().size(), 16u);
}

TEST_F(EffectsParticlesTest, EmitOverridesTheStartSizeWithoutPlaying) {
    emitter->startSize = {0.2f, 0.4f};
    emitter->endSize = 3;
    ParticleEmitOverrides puff;
    puff.startSize = 1.5f;
    emitter->Emit(4, puff);
    // Counts of zero or less emit nothing, so only the four particles above exist.
    emitter->Emit(0, puff);
    emitter->Emit(-2);
    ASSERT_EQ(emitter->Particles().size(), 4u);
    for (const Particle& p : emitter->Particles())
        EXPECT_EQ(p.startSize, 1.5f);
    EXPECT_FALSE(emitter->IsPlaying());
    RunFor(0.25); // half of the 0.5 s life: size halfway from 1 to 3 times the start
    // endSize is a multiple of the start size, not a size. Half way from 1 to 3 is 2, so 1.5 has
    // grown to 3.
    for (const Particle& p : emitter->Particles())
        EXPECT_NEAR(emitter->SizeOf(p), 1.5f * 2, 0.05f);
    emitter->Emit(2);
    // New particles follow the four older ones, which are still alive at half their life. Without
    // an override their sizes come from startSize's range.
    for (size_t i = 4; i < emitter->Particles().size(); ++i) {
        EXPECT_GE(emitter->Particles()[i].startSize, 0.2f);
        EXPECT_LE(emitter->Particles()[i].startSize, 0.4f);
    }
    RunFor(1);
    EXPECT_TRUE(emitter->Particles().empty());
    EXPECT_EQ(stops, 0); // emitting without playing is not a stop
}

TEST_F(EffectsParticlesTest, ParticlesFallColourAndAreCapped) {
    emitter->speed = {0, 0};
    emitter->gravity = 1;
    emitter->lifetime = {2, 2};
    emitter->startColour = {1, 0.5f, 0, 1};
    emitter->endTint = {1, 1, 1, 0};
    // The limit cuts the burst of 8 down to 5.
    emitter->maxParticles = 5;
    auto shared = std::make_shared<ParticleMaterial>();
    shared->colour = {0.5f, 1, 1, 1};
    emitter->SetMaterial(shared);
    emitter->GetTransform().SetPosition({1, 10, 2});
    emitter->Play();
    EXPECT_EQ(emitter->Particles().size(), 5u);
    RunFor(1);
    for (const Particle& p : emitter->Particles()) {
        // From rest, a fall of one second covers half of GRAVITY; the gravity field is a factor on
        // that constant, here 1. The tolerance allows for the error of stepping.
        EXPECT_NEAR(p.position.y, 10 - 0.5f * ParticleEmitter::GRAVITY, 0.1f);
        EXPECT_NEAR(p.position.x, 1, 1e-4f);
        // The shown colour is the start colour times the tint at this age times the material's
        // colour. Red is 1 × 1 × 0.5 and green 0.5 × 1 × 1. Alpha fades from 1 to 0 and is at 0.5
        // after one of two seconds.
        glm::vec4 c = emitter->ColourOf(p);
        EXPECT_NEAR(c.x, 0.5f, 1e-3f);
        EXPECT_NEAR(c.y, 0.5f, 1e-3f);
        EXPECT_NEAR(c.w, 0.5f, 0.01f); // half way through fading out
    }
}

// Instantiating copies the pointer, not the material, so a change made through one copy shows in
// the other.
TEST_F(EffectsParticlesTest, CopiesShareTheTemplatesMaterial) {
    Node templ("Sparkle");
    ParticleEmitter* source = templ.AddComponent<ParticleEmitter>();
    source->material = std::make_shared<ParticleMaterial>();
    auto* a = scene.Instantiate(*source);
    auto* b = scene.Instantiate(*source);
    EXPECT_EQ(a->material, b->material);
    a->material->colour = {0, 1, 0, 1};
    EXPECT_EQ(b->ShownMaterial().colour, glm::vec4(0, 1, 0, 1));
}

TEST_F(EffectsParticlesTest, SwitchingOffClearsSilentlyAndAStoppedHandlerMaySwitchOff) {
    emitter->Play();
    // Switching off ends play without a stop notification; the count of 1 further down would be 2
    // otherwise.
    emitter->GetNode().SetActive(false);
    EXPECT_TRUE(emitter->Particles().empty());
    EXPECT_FALSE(emitter->IsPlaying());
    {
        LogCapture log;
        emitter->Play(); // inactive: refused
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    }
    EXPECT_FALSE(emitter->IsPlaying());
    auto& registry = scene.Service<EffectsSystem>();
    EXPECT_TRUE(registry.Emitters().empty());

    // A pooled effect puts itself away when it stops, then plays again on its next use.
    emitter->GetNode().SetActive(true);
    // This handler takes the emitter out of the EffectsSystem during the very step that notifies
    // it, so the system must cope with its list changing at that moment.
    emitter->onStopped.Subscribe([this] { emitter->GetNode().SetActive(false); });
    emitter->Play();
    RunFor(0.6);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(emitter->GetNode().IsActiveSelf());
    emitter->GetNode().SetActive(true);
    emitter->Play();
    RunFor(0.6);
    EXPECT_EQ(stops, 2);
}

TEST_F(EffectsParticlesTest, PlayOnEnableAndSameSeedSameParticles) {
    auto positions = [](bool playOnEnable) {
        Scene s;
        Node* n = s.CreateNode("Dust");
        // Switched off before the component is added, so that playOnEnable and the shape are set
        // before the enabling that reads them.
        n->SetActive(false);
        auto* e = n->AddComponent<ParticleEmitter>();
        e->playOnEnable = playOnEnable;
        e->radius = 1;
        // With a radius and a wide spread the positions depend on random draws, which gives the
        // comparison of two runs something to detect.
        e->spread = 180;
        n->SetActive(true);
        s.StepFrame(DT);
        std::vector<glm::vec3> out;
        for (const Particle& p : e->Particles())
            out.push_back(p.position);
        return out;
    };
    EXPECT_TRUE(positions(false).empty());
    auto first = positions(true);
    // Neither burst nor rate is set here, so the 10 particles come from the component's defaults.
    EXPECT_EQ(first.size(), 10u);
    EXPECT_EQ(first, positions(true));
}

TEST(EffectsLine, PointsAreKeptAndRangeChecked) {
    Scene scene;
    Node* n = scene.CreateNode("Trail");
    n->GetTransform().SetPosition({0, 2, 0});
    auto* line = n->AddComponent<LineRenderer>();
    line->SetPositionCount(3);
    line->SetPosition(2, {1, 0, 0});
    EXPECT_EQ(line->WorldPoint(2), glm::vec3(1, 0, 0));
    // The stored point is now relative to the node, whose height of 2 turns (1, 0, 0) into (1, 2,
    // 0).
    line->worldSpace = false;
    EXPECT_EQ(line->WorldPoint(2), glm::vec3(1, 2, 0));
    {
        LogCapture log;
        // With three points the valid indices are 0 to 2. Writing outside them logs an error,
        // while reading outside them, as with Position(7) below, gives zero.
        line->SetPosition(3, {9, 9, 9});
        line->SetPosition(-1, {9, 9, 9});
        EXPECT_EQ(log.Count(LogLevel::Error), 2);
    }
    EXPECT_EQ(line->Position(7), glm::vec3(0));
    line->SetPositionCount(-4);
    EXPECT_EQ(line->PositionCount(), 0u);
    // A line without points stays registered; switching its node off is what removes it.
    EXPECT_EQ(scene.Service<EffectsSystem>().Lines().size(), 1u);
    n->SetActive(false);
    EXPECT_TRUE(scene.Service<EffectsSystem>().Lines().empty());
}
