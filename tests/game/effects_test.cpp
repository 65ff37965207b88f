// Small presentation pieces: the frame-rate label and the dust behind walking characters.
#include <string>

#include <gtest/gtest.h>

#include "engine/effects/particle_emitter.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/presentation/effects/dust_particle_controller.h"
#include "game/presentation/effects/show_fps.h"

namespace mq {
namespace {

TEST(FrameRateLabel, ShowsTheFramesOfEachWholeSecond) {
    struct Case {
        float step;
        const char* shown;
    } cases[] = {{1.0f / 120, "120 fps"}, {1.0f / 60, "60 fps"}, {1.0f / 30, "30 fps"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        Scene scene;
        scene.SetFixedStep(c.step);
        Node* label = scene.CreateNode("Label");
        label->AddComponent<UiRect>();
        UiText* text = label->AddComponent<UiText>();
        ShowFPS* fps = label->AddComponent<ShowFPS>();
        scene.Step(0.9);
        EXPECT_EQ(text->Text(), "") << "nothing before the first whole second";
        scene.Step(0.2);
        EXPECT_EQ(text->Text(), c.shown);
        scene.Step(1.0);
        EXPECT_EQ(text->Text(), c.shown);
        EXPECT_EQ(std::to_string(fps->FrameCount()) + " fps", c.shown);
    }
}

TEST(FrameRateLabel, SlowFramesShowFewer) {
    Scene scene;
    Node* label = scene.CreateNode("Label");
    UiText* text = label->AddComponent<UiText>();
    label->AddComponent<ShowFPS>();
    scene.StepFrame(0.01f);
    for (int i = 0; i < 30; ++i) // a stall: 30 frames of 50 ms
        scene.StepFrame(0.05f);
    EXPECT_EQ(text->Text(), "20 fps");
}

// A walker that covers `speed` units a second along +x for two seconds, raising dust.
struct DustRun {
    Scene scene;
    Node* walker = scene.CreateNode("Walker");
    ParticleEmitter* emitter = walker->CreateChild("Dust")->AddComponent<ParticleEmitter>();
    DustParticleController* dust = walker->AddComponent<DustParticleController>();
    int puffs = 0;
    float lastSize = 0;

    explicit DustRun(float speed) {
        scene.SetFixedStep(1.0f / 120);
        emitter->maxParticles = 1000;
        emitter->lifetime = {10, 10};
        dust->system = emitter;
        dust->ejectionDistanceDelta = 0.5f;
        dust->particleBaseSise = 0.2f;
        dust->particleSizeMultiplierBySpeed = 1.5f;
        walker->GetTransform().SetPosition({0.1f, 0, 0}); // close to the origin: no puff at once
        size_t seen = 0;
        for (int frame = 0; frame < 240; ++frame) {
            walker->GetTransform().SetPosition({0.1f + speed * frame / 120.0f, 0, 0});
            scene.StepFrame(1.0f / 120);
            const auto& particles = emitter->Particles();
            if (particles.size() == seen) continue;
            const size_t added = particles.size() - seen;
            EXPECT_TRUE(added == 3 || added == 4) << added;
            ++puffs;
            lastSize = particles.back().startSize;
            seen = particles.size();
        }
    }
};

TEST(Dust, AFasterWalkerPuffsMoreOftenAndBigger) {
    DustRun slow(1.0f), fast(4.0f);
    // 2 and 8 units walked, a puff every half unit.
    EXPECT_NEAR(slow.puffs, 3, 1);
    EXPECT_NEAR(fast.puffs, 16, 1);
    // 0.2 × (1.5 - seconds since the last puff).
    EXPECT_NEAR(slow.lastSize, 0.2f * (1.5f - 0.5f), 0.01f);
    EXPECT_NEAR(fast.lastSize, 0.2f * (1.5f - 0.125f), 0.01f);
    EXPECT_GT(fast.lastSize, slow.lastSize);

    DustRun still(0.0f);
    EXPECT_EQ(still.puffs, 0) << "standing still raises no dust";
}

} // namespace
} // namespace mq
