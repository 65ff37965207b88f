/*
 * Checks the two halves of culling: whether a Frustum taken from a camera's matrices sees a
 * Sphere, and whether BoundingSphere encloses a transformed primitive. Both must err on the side
 * of drawing, since a sphere that is too small or a test that is too strict would make visible
 * shapes vanish.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/frustum.h"
#include "engine/render/projection.h"
#include "engine/scene/transform.h"

using namespace mq;

TEST(RenderFrustum, SeesWhatIsInFrontAndWithinTheView) {
    struct Case {
        const char* name;
        bool orthographic;
        // Placed relative to the camera, with +z ahead.
        Sphere ball;
        bool seen;
    };
    // At distance 10 a 60 degree view reaches 10 * 0.5774 = 5.77 up and 10.26 sideways. The
    // touching ball is centred 0.9 past that edge with radius 1, so part of it is inside. The
    // orthographic view reaches 5 up and 8.89 sideways at any distance.
    const Case cases[] = {
        {"ahead", false, {{0, 0, 10}, 0.5f}, true},
        {"behind", false, {{0, 0, -10}, 0.5f}, false},
        {"beyond the far clip", false, {{0, 0, 150}, 1}, false},
        {"nearer than the near clip", false, {{0, 0, 0.1f}, 0.05f}, false},
        {"far to the right", false, {{40, 0, 10}, 1}, false},
        {"just touching the right edge", false, {{10 * 16.0f / 9.0f * 0.5774f + 0.9f, 0, 10}, 1}, true},
        {"above the top", false, {{0, 12, 10}, 1}, false},
        {"big enough to reach in", false, {{0, 30, 10}, 28}, true},
        {"orthographic beside the box", true, {{20, 0, 10}, 1}, false},
        {"orthographic inside", true, {{8, 4, 90}, 0.5f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraView v;
        v.viewport = {1600, 900};
        v.lens.fieldOfView = 60;
        // The near clip keeps its default, which must lie beyond 0.15 for the "nearer" row to
        // hold.
        v.lens.farClip = 100;
        v.lens.orthographic = c.orthographic;
        v.lens.orthographicSize = 5;
        // The same view from a moved and turned camera gives the same answers.
        for (glm::vec3 euler : {glm::vec3(0), glm::vec3(30, 120, 10)}) {
            glm::vec3 at(3, -2, 7);
            v.position = at;
            v.rotation = EulerToQuat(euler);
            Sphere moved{at + v.rotation * c.ball.centre, c.ball.radius};
            Frustum f(v.ProjectionMatrix() * v.ViewMatrix());
            EXPECT_EQ(f.Sees(moved), c.seen);
        }
    }
}

TEST(RenderFrustum, BoundingSpheresHoldTheirShapes) {
    glm::mat4 m = glm::translate(glm::mat4(1), glm::vec3(5, 1, -2)) *
                  glm::mat4_cast(EulerToQuat({10, 45, 0})) * glm::scale(glm::mat4(1), glm::vec3(4, 1, 2));
    for (int s = 0; s < static_cast<int>(PrimitiveShape::COUNT); ++s) {
        auto shape = static_cast<PrimitiveShape>(s);
        SCOPED_TRACE(EnumName(shape));
        Sphere ball = BoundingSphere(shape, m);
        for (const MeshVertex& v : BuildPrimitive(shape).vertices) {
            glm::vec3 w = glm::vec3(m * glm::vec4(v.position, 1));
            EXPECT_LE(glm::distance(w, ball.centre), ball.radius + 1e-4f);
        }
        // 4 is the largest scale factor, so the limit is 7; the corners of the scaled box lie
        // about 2.29 from its centre.
        EXPECT_LE(ball.radius, 4 * 1.75f); // not absurdly loose either
    }
}
