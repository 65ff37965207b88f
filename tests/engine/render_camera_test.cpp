/*
 * Checks that CameraView's conversions between world points, screen points and rays undo one
 * another and agree with the matrices used for drawing. A screen point holds pixels in x and y,
 * counted from the bottom left, and depth in front of the camera in z. Several tests run one table
 * of views through MakeView, so a new row is tried by each of them. The component test goes
 * through a scene and the static Screen size instead.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"

using namespace mq;

namespace {

struct ViewCase {
    const char* name;
    bool orthographic;
    glm::vec3 position;
    glm::vec3 eulerDegrees;
    glm::vec2 viewport;
};

// The first row has no offset or turn, so a failure there points at the lens arithmetic rather
// than the placement; the rest mix wide, tall and square viewports.
const ViewCase VIEWS[] = {
    {"perspective at origin", false, {0, 0, 0}, {0, 0, 0}, {1280, 720}},
    {"perspective looking down", false, {3, 12, -9}, {50, 20, 0}, {1280, 720}},
    {"perspective rolled and tall", false, {-4, 2, 7}, {-10, 200, 30}, {720, 1280}},
    {"orthographic rig", true, {0, 20, -20}, {45, 45, 0}, {1920, 1080}},
    {"orthographic square", true, {5, -3, 1}, {0, 90, 0}, {512, 512}},
};

// Both lens sizes are set for either kind, and the orthographic flag decides which one counts. The
// clip planes keep their Lens defaults, so tests read nearClip from the view instead of assuming a
// number.
CameraView MakeView(const ViewCase& c) {
    CameraView v;
    v.position = c.position;
    v.rotation = EulerToQuat(c.eulerDegrees);
    v.lens.orthographic = c.orthographic;
    v.lens.fieldOfView = 55;
    v.lens.orthographicSize = 7;
    v.viewport = c.viewport;
    return v;
}

} // namespace

TEST(RenderCamera, ScreenToWorldUndoesWorldToScreen) {
    for (const ViewCase& c : VIEWS) {
        SCOPED_TRACE(c.name);
        CameraView v = MakeView(c);
        for (glm::vec3 screen :
             {glm::vec3(0, 0, 1), glm::vec3(c.viewport.x, c.viewport.y, 50), glm::vec3(c.viewport * 0.5f, 3),
              glm::vec3(17, c.viewport.y - 3, 0.5f), glm::vec3(-200, 40, 20)}) { // off screen still converts
            glm::vec3 world = v.ScreenToWorld(screen);
            glm::vec3 back = v.WorldToScreen(world);
            // The allowance grows with depth beyond 1: at depth 50 it is 0.5 pixels, while at
            // depth 0.5 the max keeps it at 0.01.
            EXPECT_NEAR(back.x, screen.x, 1e-2f * std::max(1.0f, screen.z));
            EXPECT_NEAR(back.y, screen.y, 1e-2f * std::max(1.0f, screen.z));
            EXPECT_NEAR(back.z, screen.z, 1e-3f * std::max(1.0f, screen.z));
        }
        for (glm::vec3 world : {glm::vec3(1, 2, 3), glm::vec3(-5, 0, 12), glm::vec3(0.1f, -1, 4)}) {
            glm::vec3 screen = v.WorldToScreen(world);
            if (screen.z <= 0.01f) continue; // behind the camera there is no point to go back to
            glm::vec3 back = v.ScreenToWorld(screen);
            EXPECT_NEAR(glm::distance(back, world), 0.0f, 1e-3f * glm::length(world - c.position));
        }
    }
}

TEST(RenderCamera, WorldToScreenAgreesWithTheDrawingMatrices) {
    for (const ViewCase& c : VIEWS) {
        SCOPED_TRACE(c.name);
        CameraView v = MakeView(c);
        glm::mat4 clip = v.ProjectionMatrix() * v.ViewMatrix();
        for (glm::vec3 world : {glm::vec3(1, 2, 3), glm::vec3(-5, 0, 12), glm::vec3(2, 1, -1)}) {
            glm::vec3 screen = v.WorldToScreen(world);
            // Nearer points are not drawn, and in perspective w is not positive at or behind the
            // camera, so the divide below would mean nothing.
            if (screen.z <= v.lens.nearClip) continue;
            glm::vec4 p = clip * glm::vec4(world, 1);
            glm::vec2 ndc = glm::vec2(p) / p.w;
            glm::vec2 pixels = (ndc * 0.5f + 0.5f) * c.viewport;
            EXPECT_NEAR(pixels.x, screen.x, 0.05f);
            EXPECT_NEAR(pixels.y, screen.y, 0.05f);
            // Negating the whole matrix would leave the divided result as it was, so the pixel
            // checks cannot notice it; clipping needs a positive w, hence this check.
            EXPECT_GT(p.w, 0);
        }
    }
}

TEST(RenderCamera, ScreenPointsFollowTheWorldAxes) {
    // Left-handed on screen: +x appears to the right, +y up, +z is depth in front.
    CameraView v;
    v.viewport = {800, 600};
    // The angle spans the height, not the width: half of 90 degrees has a tangent of 1, so half
    // the visible height equals the depth.
    v.lens.fieldOfView = 90;
    glm::vec3 ahead = v.WorldToScreen({0, 0, 10});
    EXPECT_FLOAT_EQ(ahead.x, 400);
    EXPECT_FLOAT_EQ(ahead.y, 300);
    EXPECT_FLOAT_EQ(ahead.z, 10);
    // With a 90 degree view, a point as high as it is far sits on the top edge.
    EXPECT_NEAR(v.WorldToScreen({0, 10, 10}).y, 600, 1e-3f);
    EXPECT_GT(v.WorldToScreen({3, 0, 10}).x, 400);
    EXPECT_LT(v.WorldToScreen({-3, 0, 10}).x, 400);
    // Depth keeps its sign behind the camera, which the round trip test relies on to skip such
    // points.
    EXPECT_LT(v.WorldToScreen({0, 0, -10}).z, 0); // behind
    // A camera turned to face +x sees +x straight ahead.
    v.rotation = LookRotation({1, 0, 0});
    glm::vec3 side = v.WorldToScreen({10, 0, 0});
    EXPECT_NEAR(side.x, 400, 1e-3f);
    EXPECT_NEAR(side.z, 10, 1e-4f);
}

TEST(RenderCamera, OrthographicSizeIsHalfTheVisibleHeight) {
    CameraView v;
    v.lens.orthographic = true;
    v.lens.orthographicSize = 4;
    v.viewport = {1000, 500};
    // 500 pixels show 8 units, so one unit is 62.5 pixels: y = 4 lands at 250 + 250, and x = 8
    // below at 500 + 500.
    EXPECT_NEAR(v.WorldToScreen({0, 4, 30}).y, 500, 1e-3f);
    EXPECT_NEAR(v.WorldToScreen({8, 0, 1}).x, 1000, 1e-3f); // width follows the aspect
    // Depth does not change where a point lands.
    EXPECT_NEAR(v.WorldToScreen({2, 1, 5}).x, v.WorldToScreen({2, 1, 500}).x, 1e-3f);
}

TEST(RenderCamera, ScreenRayStartsOnTheNearPlaneAndPassesThroughThePoint) {
    for (const ViewCase& c : VIEWS) {
        SCOPED_TRACE(c.name);
        CameraView v = MakeView(c);
        // Off centre by a different share on each axis, so a swapped or flipped axis cannot pass.
        glm::vec2 point(c.viewport.x * 0.3f, c.viewport.y * 0.8f);
        Ray ray = v.ScreenRay(point);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        glm::vec3 start = v.WorldToScreen(ray.origin);
        EXPECT_NEAR(start.z, v.lens.nearClip, 1e-4f);
        glm::vec3 far = v.WorldToScreen(ray.At(25));
        EXPECT_NEAR(far.x, point.x, 0.05f);
        EXPECT_NEAR(far.y, point.y, 0.05f);
    }
}

TEST(RenderCamera, BrokenLensValuesStayFinite) {
    struct Case {
        const char* name;
        Lens lens;
        glm::vec2 viewport;
    };
    // Each lens lists orthographic, field of view, orthographic size, near clip and far clip.
    // Unguarded, a zero size would divide by zero and a 0 x 0 window would give an aspect of 0 /
    // 0, which is NaN.
    const Case cases[] = {
        {"zero field of view", {false, 0, 5, 0.3f, 100}, {800, 600}},
        {"field of view past 180", {false, 270, 5, 0.3f, 100}, {800, 600}},
        {"zero near clip", {false, 60, 5, 0, 100}, {800, 600}},
        {"far before near", {false, 60, 5, 10, 1}, {800, 600}},
        {"zero orthographic size", {true, 60, 0, 0.3f, 100}, {800, 600}},
        {"minimised window", {false, 60, 5, 0.3f, 100}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraView v;
        v.lens = c.lens;
        v.viewport = c.viewport;
        glm::vec3 s = v.WorldToScreen({1, 2, 3});
        glm::vec3 w = v.ScreenToWorld({10, 10, 5});
        glm::mat4 m = v.ProjectionMatrix();
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(std::isfinite(s[i]));
            EXPECT_TRUE(std::isfinite(w[i]));
        }
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                EXPECT_TRUE(std::isfinite(m[i][j]));
    }
}

TEST(RenderCamera, ComponentUsesItsNodeAndItsDrawingSurface) {
    Scene scene;
    Screen::SetSize(1024, 768);
    Node* rig = scene.CreateNode("Rig");
    rig->GetTransform().SetPosition({0, 5, 0});
    Node* n = scene.CreateNode("Eye", rig);
    // Added to the rig's position, this puts the eye at (0, 5, -10) facing +z.
    n->GetTransform().SetLocalPosition({0, 0, -10});
    auto* cam = n->AddComponent<Camera>();
    EXPECT_EQ(cam->PixelSize(), glm::vec2(1024, 768));
    // The parent's placement counts: the rig's origin is straight ahead.
    glm::vec3 centre = cam->WorldToScreen({0, 5, 0});
    EXPECT_NEAR(centre.x, 512, 1e-3f);
    EXPECT_NEAR(centre.y, 384, 1e-3f);
    EXPECT_NEAR(centre.z, 10, 1e-4f);

    auto film = RenderTexture::Create(630, 300);
    cam->SetTarget(film);
    EXPECT_EQ(cam->PixelSize(), glm::vec2(630, 300));
    centre = cam->WorldToScreen({0, 5, 0});
    EXPECT_NEAR(centre.x, 315, 1e-3f);
    EXPECT_NEAR(centre.y, 150, 1e-3f);
    cam->SetTarget(nullptr);
    EXPECT_EQ(cam->PixelSize(), glm::vec2(1024, 768));
    // The Screen size outlives this test, so it is not left at 1024 x 768 for whatever runs next.
    Screen::SetSize(1280, 720);
}

// Each axis is clamped by itself to 1..8192: 0 and -5 both become 1, and 100000 becomes 8192 while
// its 300 stays.
TEST(RenderCamera, RenderTextureSizesAreKeptInRange) {
    auto tiny = RenderTexture::Create(0, -5);
    auto huge = RenderTexture::Create(100000, 300);
    EXPECT_EQ(tiny->Size(), glm::vec2(1, 1));
    EXPECT_EQ(huge->Size(), glm::vec2(8192, 300));
    EXPECT_NE(tiny->Serial(), huge->Serial());
}
