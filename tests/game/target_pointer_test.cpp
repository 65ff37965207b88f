// The screen-edge pointer: where it sits for targets on every side of the screen, behind the
// camera and on the screen, on several window shapes and safe areas; which way it turns; and
// how clearing and setting the target switch it off and on.
#include <gtest/gtest.h>

#include "display_size.h"
#include "engine/effects/line_renderer.h"
#include "engine/library/library.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/presentation/camera/camera_manager.h"
#include "game/presentation/pointers/transform_pointer.h"
#include "game/presentation/pointers/transformed_line.h"
#include "game/presentation/ui/ui_manager.h"

namespace mq {
namespace {

using test::DisplaySize;

// A camera rig over the origin, a 1080 × 1920 reference canvas with the pointer on it, and a
// post to point at. The pointer is made before the rig, so one that placed itself in its own
// late step would do so before the rig moved.
struct PointerWorld {
    Scene scene;
    Node* canvasNode = scene.CreateNode("Canvas");
    Canvas* canvas = canvasNode->AddComponent<Canvas>();
    Node* pointerNode = canvasNode->CreateChild("Pointer");
    Node* arrow = pointerNode->CreateChild("Arrow");
    TransformPointer* pointer = nullptr;
    Node* rigNode = scene.CreateNode("CameraRig");
    Camera* camera = rigNode->CreateChild("Camera")->AddComponent<Camera>();
    CameraManager* rig = rigNode->AddComponent<CameraManager>();
    Node* post = scene.CreateNode("Post");

    explicit PointerWorld(UiBox safeArea = {}) {
        if (safeArea.size != glm::vec2(0)) scene.Service<UiSystem>().SetSafeArea(safeArea);
        pointerNode->AddComponent<UiRect>()->SetSize({120, 120});
        pointer = pointerNode->AddComponent<TransformPointer>();
        pointer->visual = arrow;
        pointer->SetTarget(post);
        scene.StepFrame(1.0f / 60); // the rig settles over its anchor
    }
    // Puts the post where the camera shows screen pixel `screen`, `depth` in front of it
    // (negative: behind it).
    void PostAtScreen(glm::vec2 screen, float depth = 20) {
        post->GetTransform().SetPosition(camera->ScreenToWorld({screen, depth}));
    }
    glm::vec2 At() const { return glm::vec2(pointerNode->GetComponent<UiRect>()->LocalPosition()); }
};

TEST(TargetPointer, SitsTowardsTheEdgeOnTheTargetsSideInsideTheSafeArea) {
    struct Case {
        const char* name;
        glm::vec2 display;
        UiBox safe;        // none: the whole screen
        glm::vec2 target;  // screen pixels
        bool behind;       // the target is that far behind the camera instead
        glm::vec2 shownAt; // canvas units
        bool arrowShown;
    } cases[] = {
        // A screen of the reference size: the arrow keeps 200 from the sides and 600 from the
        // top and bottom.
        {"far left and below", {1080, 1920}, {}, {-2000, -3000}, false, {-340, -360}, true},
        {"right", {1080, 1920}, {}, {1580, 960}, false, {340, 0}, true},
        {"above", {1080, 1920}, {}, {540, 2200}, false, {0, 360}, true},
        {"below, a little left", {1080, 1920}, {}, {440, -40}, false, {-100, -360}, true},
        {"on the screen", {1080, 1920}, {}, {640, 1010}, false, {100, 50}, false},
        {"on the screen near a corner", {1080, 1920}, {}, {1070, 1910}, false, {530, 950}, false},
        {"behind the camera", {1080, 1920}, {}, {540, 960}, true, {0, -360}, true},
        {"behind the camera, to the right", {1080, 1920}, {}, {300, 960}, true, {340, 0}, true},
        // Twice the pixels: the same in canvas units.
        {"high density, right", {2160, 3840}, {}, {2400, 1920}, false, {340, 0}, true},
        // A wide window (scale factor 1, canvas 1920 × 1080): the margins keep their share,
        // 200 of 540 and 600 of 960.
        {"wide, far left and below", {1920, 1080}, {}, {-500, -500}, false, {-604.44f, -202.5f}, true},
        {"wide, above the screen though within the reference height",
         {1920, 1080},
         {},
         {960, 1240},
         false,
         {0, 202.5f},
         true},
        {"wide, on the screen", {1920, 1080}, {}, {1660, 640}, false, {700, 100}, false},
        // A notch: the safe area is 1080 × 1700 from pixel row 100, canvas rows -860 to 840.
        {"notch, far left and below",
         {1080, 1920},
         {{0, 100}, {1080, 1700}},
         {-900, -900},
         false,
         {-340, -328.75f},
         true},
        {"notch, under the notch",
         {1080, 1920},
         {{0, 100}, {1080, 1700}},
         {540, 1850},
         false,
         {0, 308.75f},
         true},
        {"notch, on the screen", {1080, 1920}, {{0, 100}, {1080, 1700}}, {540, 1700}, false, {0, 740}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplaySize display(c.display);
        PointerWorld world(c.safe);
        // Behind the camera the projection runs mirrored: pixel 300 of 1080 at depth -8 lies
        // to the camera's right.
        world.PostAtScreen(c.target, c.behind ? -8.0f : 20.0f);
        world.scene.StepFrame(1.0f / 60);
        EXPECT_NEAR(world.At().x, c.shownAt.x, 0.05f);
        EXPECT_NEAR(world.At().y, c.shownAt.y, 0.05f);
        EXPECT_EQ(world.arrow->IsActiveSelf(), c.arrowShown);
        EXPECT_EQ(world.pointer->IsTargetOnScreen(), !c.arrowShown);
        EXPECT_TRUE(world.pointerNode->IsActiveSelf());
    }
}

TEST(TargetPointer, TurnsTowardsTheTargetAsTheScreenShowsIt) {
    DisplaySize display({1080, 1920});
    for (float yaw : {0.0f, 90.0f, 150.0f, 250.0f}) {
        PointerWorld world;
        world.rig->SetYaw(yaw);
        world.scene.StepFrame(1.0f / 60);
        const glm::vec2 anchor(world.camera->WorldToScreen(glm::vec3(0)));
        for (glm::vec3 way : {glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0), glm::vec3(0, 0, 1),
                              glm::vec3(0, 0, -1), glm::vec3(0.7f, 0, -0.7f)}) {
            SCOPED_TRACE(testing::Message() << "yaw " << yaw << ", way " << way.x << " " << way.z);
            world.post->GetTransform().SetPosition(way * 40.0f);
            world.scene.StepFrame(1.0f / 60);
            ASSERT_FALSE(world.pointer->IsTargetOnScreen());
            // Nearby along the same way, where the camera shows the direction faithfully.
            const glm::vec2 onScreen = glm::vec2(world.camera->WorldToScreen(way * 2.0f)) - anchor;
            const glm::vec3 up = world.pointerNode->GetTransform().LocalRotation() * glm::vec3(0, 1, 0);
            EXPECT_NEAR(up.z, 0, 1e-4f) << "it turns in the screen's plane";
            EXPECT_GT(glm::dot(glm::normalize(glm::vec2(up)), glm::normalize(onScreen)), 0.7f);
        }
    }
}

TEST(TargetPointer, FollowsAfterTheRigMovedInTheSameFrame) {
    DisplaySize display({1080, 1920});
    PointerWorld world;
    world.PostAtScreen({640, 1010});
    world.scene.StepFrame(1.0f / 60);
    const glm::vec2 before = world.At();
    // The anchor moves 2 units along the camera's right: the post slides left on the screen.
    world.rig->Target()->GetTransform().SetPosition(world.rigNode->GetTransform().Right() * 2.0f);
    world.scene.StepFrame(1.0f / 60);
    const glm::vec3 post = world.post->GetTransform().Position();
    const glm::vec2 expected(world.canvas->WorldToCanvasPoint(post, *world.camera));
    EXPECT_LT(world.At().x, before.x - 50);
    EXPECT_NEAR(world.At().x, expected.x, 0.05f);
    EXPECT_NEAR(world.At().y, expected.y, 0.05f);
}

TEST(TargetPointer, ClearingTheTargetSwitchesItOffAndSettingOneOnAgain) {
    DisplaySize display({1080, 1920});
    PointerWorld world;
    world.pointer->Target = nullptr;
    world.scene.StepFrame(1.0f / 60);
    EXPECT_FALSE(world.pointerNode->IsActiveSelf());

    Node* other = world.scene.CreateNode("Other");
    other->GetTransform().SetPosition({300, 0, 0});
    world.pointer->SetTarget(other);
    EXPECT_TRUE(world.pointerNode->IsActiveSelf());
    world.scene.StepFrame(1.0f / 60);
    EXPECT_TRUE(world.arrow->IsActiveSelf());

    other->Destroy();
    world.scene.StepFrame(1.0f / 60);
    world.scene.StepFrame(1.0f / 60);
    EXPECT_FALSE(world.pointerNode->IsActiveSelf()) << "a target that is gone counts as none";
}

TEST(TargetPointer, TheInterfacesPointersTakeTheirSlotsAndWaitSwitchedOff) {
    DataLibrary data{DataLibrary::DefaultRoot()};
    Scene scene;
    UIManager* ui = scene.Instantiate(data.Template("$ui/Interface"))->GetComponent<UIManager>();
    ASSERT_NE(ui, nullptr);
    for (TransformPointer* pointer : {ui->TutorialPointer.Get(), ui->noMoreDiskPointer.Get()}) {
        ASSERT_NE(pointer, nullptr);
        EXPECT_FALSE(pointer->GetNode().IsActiveSelf());
        EXPECT_NE(pointer->visual, nullptr);
    }
    EXPECT_NE(ui->TutorialPointer, ui->noMoreDiskPointer);
    EXPECT_EQ(ui->noMoreDiskPointer->slot, PointerSlot::NoMoreDisks);
}

// Something that moves its node in the frame's step, before the late steps.
class Mover : public Component {
    MQ_COMPONENT(Mover)
public:
    glm::vec3 step{0};
    void OnTick(float) override { GetTransform().SetPosition(GetTransform().Position() + step); }
};

TEST(AnchoredLine, RunsThroughItsAnchorsAsTheyMove) {
    Scene scene;
    Node* line = scene.CreateNode("Line");
    LineRenderer* renderer = line->AddComponent<LineRenderer>();
    renderer->worldSpace = false; // the anchors are points of the level whatever it was authored as
    TransformedLine* anchored = line->AddComponent<TransformedLine>();
    line->GetTransform().SetPosition({100, 0, 0});
    Node* a = scene.CreateNode("A");
    Node* b = scene.CreateNode("B");
    Node* c = scene.CreateNode("C");
    a->GetTransform().SetPosition({1, 0, 0});
    b->GetTransform().SetPosition({2, 0, 3});
    c->GetTransform().SetPosition({-4, 1, 0});
    b->AddComponent<Mover>()->step = {0, 0, 1};
    anchored->anchors = {a, b, c};
    scene.StepFrame(1.0f / 60);
    ASSERT_EQ(renderer->PositionCount(), 3u);
    EXPECT_EQ(renderer->WorldPoint(0), glm::vec3(1, 0, 0));
    EXPECT_EQ(renderer->WorldPoint(1), glm::vec3(2, 0, 4)) << "after the anchor's own step";
    EXPECT_EQ(renderer->WorldPoint(2), glm::vec3(-4, 1, 0));

    scene.StepFrame(1.0f / 60);
    EXPECT_EQ(renderer->WorldPoint(1), glm::vec3(2, 0, 5));
    c->Destroy();
    scene.StepFrame(1.0f / 60);
    scene.StepFrame(1.0f / 60);
    EXPECT_EQ(renderer->WorldPoint(2), glm::vec3(-4, 1, 0)) << "a point whose anchor is gone stays";
    EXPECT_EQ(renderer->WorldPoint(1), glm::vec3(2, 0, 7));
}

} // namespace
} // namespace mq
