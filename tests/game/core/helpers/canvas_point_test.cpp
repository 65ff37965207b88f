#include "game/core/helpers/canvas_point.h"

#include <gtest/gtest.h>

#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui_system.h"

namespace mq {
namespace {

void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-6f);
}

// A 1280 × 720 screen, a camera at (1, 2, -10) looking along +z, and canvases of different
// scale factors on it.
TEST(CanvasPoint, PixelsFromTheScreenCentreDividedByTheScale) {
    const glm::vec2 screen{Screen::Width(), Screen::Height()};
    Scene scene;
    scene.Service<UiSystem>().SetScreenSize(screen);
    Node* eye = scene.CreateNode("Eye");
    eye->GetTransform().SetPosition({1, 2, -10});
    Camera* camera = eye->AddComponent<Camera>();

    struct Case {
        CanvasMode mode;
        glm::vec2 reference;
        float scale;
    } cases[] = {
        {CanvasMode::Screen, screen, 1},
        {CanvasMode::Screen, screen * 0.5f, 2},
        {CanvasMode::World, screen * 0.5f, 1}, // a panel in the level has no screen scale
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        Canvas* canvas = scene.CreateNode("Canvas")->AddComponent<Canvas>();
        canvas->mode = c.mode;
        canvas->referenceResolution = c.reference;
        ASSERT_FLOAT_EQ(canvas->ScaleFactor(), c.scale);

        ExpectNear(AddOns::ScreenToCanvasPoint(*canvas, {640, 360, 7}), {0, 0, 0});
        ExpectNear(AddOns::ScreenToCanvasPoint(*canvas, {1280, 0, 0}), glm::vec3(640, -360, 0) / c.scale);
        ExpectNear(AddOns::ScreenToCanvasPoint(*canvas, {100, 600, 0}), glm::vec3(-540, 240, 0) / c.scale);

        // Straight ahead of the camera is the canvas centre; elsewhere, the camera's screen
        // point measured from the centre.
        ExpectNear(AddOns::WorldPositionToCanvasPosition(*canvas, {1, 2, 5}, *camera), {0, 0, 0});
        for (glm::vec3 world : {glm::vec3(3, 2, 0), glm::vec3(-2, 4, 20)}) {
            glm::vec3 pixels = camera->WorldToScreen(world);
            glm::vec3 expected{(pixels.x - screen.x * 0.5f) / c.scale, (pixels.y - screen.y * 0.5f) / c.scale,
                               0};
            ExpectNear(AddOns::WorldPositionToCanvasPosition(*canvas, world, *camera), expected);
        }
        // Right of and above the camera shows right of and above the centre.
        glm::vec3 upRight = AddOns::WorldPositionToCanvasPosition(*canvas, {3, 3, 0}, *camera);
        EXPECT_GT(upRight.x, 0);
        EXPECT_GT(upRight.y, 0);
    }
}

} // namespace
} // namespace mq
