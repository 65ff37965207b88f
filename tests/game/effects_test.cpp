// Small presentation pieces: the frame-rate label, the dust behind walking characters, signs
// that face the camera, the safe-area fitter and objects kept once across reloads.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/effects/particle_emitter.h"
#include "engine/library/library.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/store/pref_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"
#include "game/presentation/camera/camera_manager.h"
#include "game/presentation/effects/billboard.h"
#include "game/presentation/effects/dust_particle_controller.h"
#include "game/presentation/effects/load_once.h"
#include "game/presentation/effects/safe_area_fitter.h"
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
        // The fixed step decides how many frames make up a second, so it is set before any
        // stepping: a step of 1/120 gives 120 frames.
        scene.SetFixedStep(c.step);
        Node* label = scene.CreateNode("Label");
        label->AddComponent<UiRect>();
        UiText* text = label->AddComponent<UiText>();
        ShowFPS* fps = label->AddComponent<ShowFPS>();
        // The three steps reach 0.9, 1.1 and 2.1 seconds, so the first stops short of a reading
        // and each of the others crosses one whole second.
        scene.Step(0.9);
        EXPECT_EQ(text->Text(), "") << "nothing before the first whole second";
        scene.Step(0.2);
        EXPECT_EQ(text->Text(), c.shown);
        scene.Step(1.0);
        EXPECT_EQ(text->Text(), c.shown);
        EXPECT_EQ(std::to_string(fps->FrameCount()) + " fps", c.shown);
    }
}

// The game's own label: neither its box nor its text is drawn before the first reading.
TEST(FrameRateLabel, TheGamesLabelShowsNothingBeforeItsFirstReading) {
    DataLibrary data{DataLibrary::DefaultRoot()};
    PrefStore prefs = PrefStore::OpenInMemory();
    Scene scene;
    scene.SetFixedStep(1.0f / 60);
    UiSystem& ui = scene.Service<UiSystem>();
    ui.SetScreenSize({1280, 720});
    // The platform gets its data, preferences and level before the main template is instantiated,
    // the same order the film set kit uses.
    Platform& p = scene.Service<Platform>();
    p.data = &data;
    p.prefs = &prefs;
    p.levelIndex = 1; // the sandbox
    scene.Instantiate(data.Template("$scenes/Main"));
    const ShowFPS* fps = scene.FindObjectOfType<ShowFPS>(false);
    ASSERT_NE(fps, nullptr);
    const Node* label = fps->GetNode().Parent();
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->GetComponent<UiImage>(), nullptr) << "the label has its box";
    // What the frame-rate label draws this frame.
    auto drawn = [&] {
        // Collects a fresh list on each call, then climbs from each drawn component to the root.
        // An item counts when the label is its own node or one of its ancestors, so the text may
        // sit on a child of the box.
        UiDrawList list;
        CollectUiDrawList(ui, list);
        std::vector<std::string> what;
        for (const UiDrawItem& item : list.items) {
            // An item may carry neither an image nor a text; c is then null and the walk up the
            // parents does not start.
            const Component* c = item.image ? static_cast<const Component*>(item.image) : item.text;
            for (const Node* n = c ? &c->GetNode() : nullptr; n; n = n->Parent())
                if (n == label) what.push_back(item.image ? "box" : item.text->Text());
        }
        return what;
    };
    scene.Step(0.5);
    EXPECT_EQ(drawn(), std::vector<std::string>{});
    // 0.5 + 0.7 = 1.2 seconds, past the first whole second. The expected order also fixes that the
    // box is drawn before, and so beneath, its text.
    scene.Step(0.7);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"box", "60 fps"}));
}

TEST(FrameRateLabel, SlowFramesShowFewer) {
    Scene scene;
    Node* label = scene.CreateNode("Label");
    UiText* text = label->AddComponent<UiText>();
    label->AddComponent<ShowFPS>();
    // One short frame and thirty slow ones add up to 0.01 + 30 × 0.05 = 1.51 seconds, enough for
    // the first reading and too little for a second. Frames of 50 ms come to 1 / 0.05 = 20 a
    // second.
    scene.StepFrame(0.01f);
    for (int i = 0; i < 30; ++i) // a stall: 30 frames of 50 ms
        scene.StepFrame(0.05f);
    EXPECT_EQ(text->Text(), "20 fps");
}

// A walker that covers `speed` units a second along +x for two seconds, raising dust.
struct DustRun {
    // The scene comes first because the members below are created in it by their initialisers, in
    // the order they are declared.
    Scene scene;
    Node* walker = scene.CreateNode("Walker");
    ParticleEmitter* emitter = walker->CreateChild("Dust")->AddComponent<ParticleEmitter>();
    DustParticleController* dust = walker->AddComponent<DustParticleController>();
    int puffs = 0;
    float lastSize = 0;

    // Plays the whole two seconds in the constructor, so a test only has to read puffs and
    // lastSize afterwards.
    explicit DustRun(float speed) {
        scene.SetFixedStep(1.0f / 120);
        // Room for 1000 particles and a life of 10 seconds mean that none is dropped or expires
        // during the run. The particle list can then only grow, and the loop reads each growth as
        // one puff.
        emitter->maxParticles = 1000;
        emitter->lifetime = {10, 10};
        dust->system = emitter;
        dust->ejectionDistanceDelta = 0.5f;
        dust->particleBaseSise = 0.2f;
        dust->particleSizeMultiplierBySpeed = 1.5f;
        walker->GetTransform().SetPosition({0.1f, 0, 0}); // close to the origin: no puff at once
        size_t seen = 0;
        for (int frame = 0; frame < 240; ++frame) {
            // The position follows from the frame number and not from a running sum, so no
            // rounding error builds up. It is set before the step, so the controller sees this
            // frame's place.
            walker->GetTransform().SetPosition({0.1f + speed * frame / 120.0f, 0, 0});
            scene.StepFrame(1.0f / 120);
            const auto& particles = emitter->Particles();
            if (particles.size() == seen) continue;
            const size_t added = particles.size() - seen;
            // A puff is three or four particles. At 4 units a second the walker moves about 0.03
            // units a frame, far below the half unit between puffs, so two puffs cannot share a
            // frame.
            EXPECT_TRUE(added == 3 || added == 4) << added;
            ++puffs;
            lastSize = particles.back().startSize;
            seen = particles.size();
        }
    }
};

TEST(Dust, AFasterWalkerPuffsMoreOftenAndBigger) {
    // The last frame is number 239, so the walkers cover about 1.99 and 7.97 units. The final half
    // unit can just be missed, which is why the counts below allow one puff either way.
    DustRun slow(1.0f), fast(4.0f);
    // 2 and 8 units walked, a puff every half unit.
    EXPECT_NEAR(slow.puffs, 3, 1);
    EXPECT_NEAR(fast.puffs, 16, 1);
    // 0.2 × (1.5 - seconds since the last puff).
    EXPECT_NEAR(slow.lastSize, 0.2f * (1.5f - 0.5f), 0.01f);
    // At 4 units a second a half unit takes 0.125 seconds, giving 0.2 × 1.375 = 0.275. The slow
    // walker needs 0.5 seconds and gets 0.2.
    EXPECT_NEAR(fast.lastSize, 0.2f * (1.5f - 0.125f), 0.01f);
    EXPECT_GT(fast.lastSize, slow.lastSize);

    DustRun still(0.0f);
    EXPECT_EQ(still.puffs, 0) << "standing still raises no dust";
}

TEST(SafeArea, TheElementCoversTheSafeAreaInCanvasUnits) {
    // The expected position is the middle of the safe box in canvas units. In the second case the
    // size halves to 1040 by 1700, and the middle is (40 + 2080 / 2) / 2 = 540 and (200 + 3400 /
    // 2) / 2 = 950.
    struct Case {
        glm::vec2 screen;
        UiBox safe;
        glm::vec2 size, position;
    } cases[] = {
        {{1080, 1920}, {{0, 100}, {1080, 1700}}, {1080, 1700}, {540, 950}},
        {{2160, 3840}, {{40, 200}, {2080, 3400}}, {1040, 1700}, {540, 950}}, // scale factor 2
    };
    for (const Case& c : cases) {
        Scene scene;
        scene.Service<UiSystem>().SetScreenSize(c.screen);
        scene.Service<UiSystem>().SetSafeArea(c.safe);
        Node* canvas = scene.CreateNode("Canvas");
        canvas->AddComponent<Canvas>();
        Node* area = canvas->CreateChild("SafeArea");
        area->AddComponent<SafeAreaFitter>(); // no rectangle yet: it adds one
        scene.StepFrame(1.0f / 120);
        UiRect* rect = area->GetComponent<UiRect>();
        ASSERT_NE(rect, nullptr);
        // Both anchors sit in the same corner, so the rectangle does not stretch with its parent
        // and its size and position can be compared as plain numbers.
        EXPECT_EQ(rect->AnchorMin(), glm::vec2(0));
        EXPECT_EQ(rect->AnchorMax(), glm::vec2(0));
        EXPECT_EQ(rect->Size(), c.size);
        EXPECT_EQ(rect->AnchoredPosition(), c.position);
    }
}

TEST(Billboards, ASignFacesTheWayTheCameraLooks) {
    Scene scene;
    Node* rig = scene.CreateNode("CameraRig");
    rig->CreateChild("Camera")->AddComponent<Camera>();
    rig->AddComponent<CameraManager>();
    Node* sign = scene.CreateNode("Sign");
    sign->GetTransform().SetPosition({3, 1, 4});
    sign->AddComponent<Billboard>();
    // Two camera targets in turn show that the sign keeps turning and does not just take its
    // direction once.
    for (glm::vec3 at : {glm::vec3(0), glm::vec3(-5, 0, 2)}) {
        rig->GetComponent<CameraManager>()->Target()->GetTransform().SetPosition(at);
        scene.StepFrame(1.0f / 120);
        // Measured after the step, so that any move of the rig toward its new target is included.
        // The sign's forward axis points away from the rig, and a dot product above 0.9999 allows
        // less than one degree of error.
        const glm::vec3 away = glm::normalize(glm::vec3(3, 1, 4) - rig->GetTransform().Position());
        EXPECT_GT(glm::dot(sign->GetTransform().Forward(), away), 0.9999f);
    }
}

TEST(KeptOnce, ALaterCopyRemovesItself) {
    Scene scene;
    Node* first = scene.CreateNode("Kept");
    first->AddComponent<LoadOnce>();
    scene.StepFrame(1.0f / 120);
    Node* second = scene.CreateNode("Kept");
    // The reference turns null when the node is destroyed, whereas the raw pointer would dangle.
    // That is why the check below reads copy and not second.
    Ref<Node> copy = second;
    second->AddComponent<LoadOnce>();
    scene.StepFrame(1.0f / 120);
    EXPECT_FALSE(copy);
    EXPECT_EQ(LoadOnce::Kept(), first->GetComponent<LoadOnce>());
    EXPECT_TRUE(first->IsKeptAcrossReloads());
}

} // namespace
} // namespace mq
