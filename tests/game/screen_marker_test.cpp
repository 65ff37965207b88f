// Screen markers that float over points of the level: they keep to their point after both the
// point and the camera rig moved in the frame, show whole or not at all, land
// on the right pixel whatever panel they sit in, and show counts.
#include <gtest/gtest.h>

#include "display_size.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"
#include "game/presentation/camera/camera_manager.h"
#include "game/presentation/indicators/canvas_connection.h"

namespace mq {
namespace {

using test::DisplaySize;

// Something in the level a marker floats over; it walks `step` per frame along +x.
class Walker : public Component, public ICanvasConnection {
    MQ_COMPONENT(Walker)
public:
    glm::vec3 step{0};
    glm::vec3 ConnectedPoint() const override { return GetTransform().Position() + glm::vec3(0, 2, 0); }
    void OnTick(float) override { GetTransform().SetPosition(GetTransform().Position() + step); }
};

// A camera rig, a screen canvas and a walker. The marker is made before the rig, so a marker
// that placed itself in its own late step would do so before the rig moved.
struct MarkerWorld {
    Scene scene;
    Node* canvasNode = scene.CreateNode("Canvas");
    Canvas* canvas = canvasNode->AddComponent<Canvas>();
    Node* markerNode = canvasNode->CreateChild("Marker");
    CanvasConnection* marker = markerNode->AddComponent<CanvasConnection>();
    Node* rigNode = scene.CreateNode("CameraRig");
    Camera* camera = rigNode->CreateChild("Camera")->AddComponent<Camera>();
    CameraManager* rig = rigNode->AddComponent<CameraManager>();
    Walker* walker = scene.CreateNode("Walker")->AddComponent<Walker>();

    MarkerWorld() {
        markerNode->AddComponent<UiRect>()->SetSize({80, 40});
        marker->offset = {0, 0.5f, 0};
        marker->Connect(*walker);
    }
    // Where the camera shows the marker's point now, in display pixels.
    glm::vec2 Expected() const {
        return glm::vec2(camera->WorldToScreen(walker->ConnectedPoint() + marker->offset));
    }
    glm::vec2 Shown() const { return markerNode->GetComponent<UiRect>()->ScreenRect()->Centre(); }
};

void ExpectNear(glm::vec2 a, glm::vec2 b, float tolerance = 0.05f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

TEST(ScreenMarker, KeepsToItsPointAfterTheRigMovedInTheSameFrame) {
    DisplaySize display({1080, 1920});
    MarkerWorld world;
    // The rig's anchor rides on the walker, as it rides on the player in a level.
    world.rig->Target()->SetParent(&world.walker->GetNode(), false);
    world.scene.StepFrame(1.0f / 60);
    const glm::vec2 start = world.Shown();
    ExpectNear(start, world.Expected());

    world.walker->step = {0.5f, 0, 0.25f};
    for (int frame = 0; frame < 10; ++frame) {
        world.scene.StepFrame(1.0f / 60);
        ExpectNear(world.Shown(), world.Expected());
    }
    // The rig followed the walker, so the marker stayed where it was on the screen.
    EXPECT_GT(world.walker->GetTransform().Position().x, 4.9f);
    ExpectNear(world.Shown(), start);
}

TEST(ScreenMarker, FollowsAWalkerTheCameraDoesNotFollow) {
    DisplaySize display({1080, 1920});
    MarkerWorld world;
    world.walker->step = {0.05f, 0, 0};
    world.scene.StepFrame(1.0f / 60);
    const glm::vec2 start = world.Shown();
    for (int frame = 0; frame < 20; ++frame) {
        world.scene.StepFrame(1.0f / 60);
        ExpectNear(world.Shown(), world.Expected());
    }
    EXPECT_GT(glm::distance(world.Shown(), start), 20.0f) << "it moved across the screen";
}

TEST(ScreenMarker, LandsOnItsPixelInEveryPanelAndWindow) {
    struct Case {
        const char* name;
        glm::vec2 display;
        glm::vec2 panelAt; // a panel between the canvas and the marker, moved from the centre
        float panelScale;
    } cases[] = {
        {"tall phone, right on the canvas", {1080, 1920}, {0, 0}, 1},
        {"tall phone, in a moved panel", {1080, 1920}, {120, -300}, 1},
        {"wide window, in a shrunk moved panel", {1920, 1080}, {-200, 50}, 0.5f},
        {"small square window, in a grown panel", {600, 600}, {30, 30}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplaySize display(c.display);
        MarkerWorld world;
        if (c.panelAt != glm::vec2(0) || c.panelScale != 1) {
            Node* panel = world.canvasNode->CreateChild("Panel");
            UiRect* rect = panel->AddComponent<UiRect>();
            rect->SetSize({300, 300});
            rect->SetAnchoredPosition(c.panelAt);
            panel->GetTransform().SetLocalScale(c.panelScale);
            world.markerNode->SetParent(panel, false);
            world.marker->Connect(*world.walker);
        }
        world.walker->GetTransform().SetPosition({1.5f, 0, 3});
        world.scene.StepFrame(1.0f / 60);
        ExpectNear(world.Shown(), world.Expected(), 0.1f);
    }
}

TEST(ScreenMarker, HidesWhileItsPointIsBehindTheCamera) {
    DisplaySize display({1080, 1920});
    MarkerWorld world;
    world.markerNode->AddComponent<UiGroup>()->SetAlpha(0.8f);
    world.scene.StepFrame(1.0f / 60);
    EXPECT_FALSE(world.marker->IsOutOfView());
    EXPECT_FLOAT_EQ(GroupAlphaOf(*world.markerNode), 0.8f);

    // Well behind the rig, which looks along its forward.
    const glm::vec3 behind =
        world.rigNode->GetTransform().Position() - world.rigNode->GetTransform().Forward() * 5.0f;
    world.walker->GetTransform().SetPosition(behind - glm::vec3(0, 2, 0));
    world.scene.StepFrame(1.0f / 60);
    EXPECT_TRUE(world.marker->IsOutOfView());
    EXPECT_EQ(GroupAlphaOf(*world.markerNode), 0);

    world.walker->GetTransform().SetPosition({0, 0, 0});
    world.scene.StepFrame(1.0f / 60);
    EXPECT_FALSE(world.marker->IsOutOfView());
    EXPECT_FLOAT_EQ(GroupAlphaOf(*world.markerNode), 0.8f) << "its own see-through share comes back";
    ExpectNear(world.Shown(), world.Expected());
}

TEST(ScreenMarker, ShowsWholeOnTheScreenOrNotAtAll) {
    DisplaySize display({1080, 1920});
    MarkerWorld world;
    world.markerNode->AddComponent<UiGroup>()->SetAlpha(0.8f);
    world.scene.StepFrame(1.0f / 60); // the rig in its place
    // The 80 × 40 marker is centred on its point: from a point just beyond an edge a slice of it
    // would reach into the screen, from a point just inside half of it would hang over the edge.
    struct Case {
        const char* name;
        glm::vec2 point; // where the camera shows the marker's point, in pixels
        bool shown;
    } cases[] = {
        {"in the middle", {540, 960}, true},
        {"just beyond the left edge", {-20, 960}, false},
        {"over the left edge", {20, 960}, false},
        {"wholly inside by the left edge", {45, 960}, true},
        {"over the top edge", {540, 1905}, false},
        {"just beyond the right edge", {1090, 300}, false},
        {"wholly inside by the bottom edge", {540, 25}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec3 point = world.camera->ScreenToWorld({c.point, 14});
        world.walker->GetTransform().SetPosition(point - world.marker->offset - glm::vec3(0, 2, 0));
        world.scene.StepFrame(1.0f / 60);
        EXPECT_EQ(world.marker->IsOutOfView(), !c.shown);
        EXPECT_FLOAT_EQ(GroupAlphaOf(*world.markerNode), c.shown ? 0.8f : 0.0f);
        if (c.shown) ExpectNear(world.Shown(), c.point, 0.1f);
    }
}

TEST(ScreenMarker, StaysPutOnceItsOwnerIsGoneOrWhileSwitchedOff) {
    DisplaySize display({1080, 1920});
    MarkerWorld world;
    world.walker->GetTransform().SetPosition({1, 0, 2});
    world.scene.StepFrame(1.0f / 60);
    const glm::vec2 at = world.Shown();

    world.markerNode->SetActive(false);
    world.walker->GetTransform().SetPosition({-3, 0, 0});
    world.scene.StepFrame(1.0f / 60);
    world.markerNode->SetActive(true);
    world.scene.StepFrame(1.0f / 60);
    ExpectNear(world.Shown(), world.Expected()); // switched on again, it catches up

    const glm::vec2 last = world.Shown();
    EXPECT_NE(last, at);
    world.walker->GetNode().Destroy();
    world.scene.StepFrame(1.0f / 60);
    EXPECT_EQ(world.marker->Connection(), nullptr);
    world.scene.StepFrame(1.0f / 60);
    ExpectNear(world.Shown(), last);
}

TEST(ScreenMarker, ACountMarkerShowsCountAndMaximum) {
    Scene scene;
    Node* node = scene.CreateNode("Canvas")->CreateChild("Count");
    FilledCanvasConnection* count = node->AddComponent<FilledCanvasConnection>();
    count->_text = node->AddComponent<UiText>();
    count->Fill(0, 12);
    EXPECT_EQ(count->_text->Text(), "0 / 12");
    count->Fill(3, 10);
    EXPECT_EQ(count->_text->Text(), "3 / 10");
}

} // namespace
} // namespace mq
