/*
 * Checks where interface elements end up, in canvas units and in screen pixels, as the screen,
 * anchors, pivots, rotation and scale change. The fixture sets a screen size and a canvas that
 * scales by width alone; the tests hang elements on it and compare the results with numbers worked
 * out by hand. Boxes are a lower-left corner plus a size, with y growing upwards. Tests that
 * change the display size put it back at the end, because that setting outlives the scene.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

using namespace mq;

namespace {
// The tests fill this by position, so the field order is part of their meaning. The size is added
// to the span between the anchors: with anchors 0 to 1 a size of -40 leaves a margin, with equal
// anchors it is the full extent.
struct Layout {
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, size;
};

UiRect* AddElement(Node* parent, const std::string& name, const Layout& l) {
    UiRect* r = parent->CreateChild(name)->AddComponent<UiRect>();
    r->SetAnchors(l.anchorMin, l.anchorMax);
    r->SetPivot(l.pivot);
    r->SetSize(l.size);
    r->SetAnchoredPosition(l.anchoredPosition);
    return r;
}

// A fatal assertion in a helper leaves only the helper, so a missing box skips the dereferences
// below while the calling test carries on with its other checks.
void ExpectBox(const std::optional<UiBox>& got, UiBox want, const std::string& what) {
    ASSERT_TRUE(got.has_value()) << what;
    EXPECT_NEAR(got->min.x, want.min.x, 1e-3f) << what;
    EXPECT_NEAR(got->min.y, want.min.y, 1e-3f) << what;
    EXPECT_NEAR(got->size.x, want.size.x, 1e-3f) << what;
    EXPECT_NEAR(got->size.y, want.size.y, 1e-3f) << what;
}

struct UiLayoutTest : ::testing::Test {
    Scene scene;
    // The reference is taken from the scene during construction, so the scene has to be declared
    // above it.
    UiSystem& ui = scene.Service<UiSystem>();
    Canvas* canvas = nullptr;
    void SetUp() override {
        ui.SetScreenSize({1080, 1920});
        canvas = scene.CreateNode("Canvas")->AddComponent<Canvas>();
        canvas->referenceResolution = {1080, 1920};
        // With the blend at zero only the width sets the scale, so 1080 x 2340 keeps scale 1 and
        // gains canvas height instead.
        canvas->matchHeight = 0;
    }
};
} // namespace

// The two ratios are blended as logarithms, so opposite ratios cancel. For 2160 x 1920 the width
// ratio is 2 and the height ratio 1; halfway between their logarithms is 2 to the power 0.5. A
// zero on either side falls back to scale 1.
TEST(CanvasScaleFactor, FollowsTheReferenceResolution) {
    struct Case {
        glm::vec2 screen, reference;
        float match, expected;
    } cases[] = {
        {{1080, 1920}, {1080, 1920}, 0.5f, 1.0f},
        {{540, 960}, {1080, 1920}, 0.5f, 0.5f},
        {{2160, 3840}, {1080, 1920}, 0.0f, 2.0f},
        {{1920, 1080}, {1080, 1920}, 0.0f, 1920.0f / 1080.0f}, // width only
        {{1920, 1080}, {1080, 1920}, 1.0f, 1080.0f / 1920.0f}, // height only
        {{1920, 1080}, {1080, 1920}, 0.5f, 1.0f},              // the log blend of 16/9 and 9/16
        {{2160, 1920}, {1080, 1920}, 0.5f, std::sqrt(2.0f)},
        {{1920, 1080}, {1080, 1920}, 7.0f, 1080.0f / 1920.0f}, // blend clamped to [0, 1]
        {{1920, 1080}, {1080, 1920}, -3.0f, 1920.0f / 1080.0f},
        {{1080, 1920}, {0, 1920}, 0.5f, 1.0f}, // unusable reference
        {{0, 1920}, {1080, 1920}, 0.5f, 1.0f}, // unusable screen
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CanvasScaleFactor(c.screen, c.reference, c.match), c.expected, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

TEST_F(UiLayoutTest, AnchorsAndPivotsPlaceElementsAtEveryScreenSize) {
    Node* root = &canvas->GetNode();
    UiRect* corner = AddElement(root, "BottomLeft", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}});
    // The pivot lands 10 units inside the corner, at (1070, 1910); taking off the full size for a
    // pivot of (1, 1) gives a lower-left corner of (870, 1810).
    UiRect* topRight = AddElement(root, "TopRight", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}});
    // Stretched anchors span 1080 x 1920, and the negative size shrinks that to 1040 x 1880. The
    // central pivot shares the loss equally, 20 on each side.
    UiRect* inset = AddElement(root, "Inset", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}});
    UiRect* centre = AddElement(root, "Centre", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {0, 100}, {300, 80}});
    // Its parent rectangle is the inset, not the canvas: the inset's top edge is at 20 + 1880 =
    // 1900, so a band 120 high starts at 1780.
    UiRect* band = AddElement(&inset->GetNode(), "Band", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120}});

    struct Case {
        glm::vec2 screen;
        UiBox corner, topRight, inset, centre, band;
    } cases[] = {
        {{1080, 1920},
         {{10, 20}, {100, 50}},
         {{870, 1810}, {200, 100}},
         {{20, 20}, {1040, 1880}},
         {{390, 1060}, {300, 80}},
         {{20, 1780}, {1040, 120}}},
        {{540, 960}, // half the pixels: everything half as big
         {{5, 10}, {50, 25}},
         {{435, 905}, {100, 50}},
         {{10, 10}, {520, 940}},
         {{195, 530}, {150, 40}},
         {{10, 890}, {520, 60}}},
        {{1080, 2340}, // a taller phone: same width, the canvas grows upwards
         {{10, 20}, {100, 50}},
         {{870, 2230}, {200, 100}},
         {{20, 20}, {1040, 2300}},
         {{390, 1270}, {300, 80}},
         {{20, 2200}, {1040, 120}}},
        {{2160, 3840},
         {{20, 40}, {200, 100}},
         {{1740, 3620}, {400, 200}},
         {{40, 40}, {2080, 3760}},
         {{780, 2120}, {600, 160}},
         {{40, 3560}, {2080, 240}}},
    };
    // The same elements are measured again at each size, so a layout left over from the previous
    // screen would show up here. At 540 x 960 the canvas is still 1080 x 1920 units, and the
    // corner at 870 becomes pixel 435.
    for (const Case& c : cases) {
        ui.SetScreenSize(c.screen);
        std::string at = " at " + std::to_string(int(c.screen.x)) + "x" + std::to_string(int(c.screen.y));
        ExpectBox(corner->ScreenRect(), c.corner, "corner" + at);
        ExpectBox(topRight->ScreenRect(), c.topRight, "top right" + at);
        ExpectBox(inset->ScreenRect(), c.inset, "inset" + at);
        ExpectBox(centre->ScreenRect(), c.centre, "centre" + at);
        ExpectBox(band->ScreenRect(), c.band, "band" + at);
    }
}

// The pivot sits at (1070, 1910) from the lower-left corner; subtracting half the canvas, (540,
// 960), gives the local position (530, 950).
TEST_F(UiLayoutTest, NodePositionsFollowTheLayoutWhenTheScreenChanges) {
    UiRect* topRight =
        AddElement(&canvas->GetNode(), "TopRight", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}});
    // Canvas space has its origin at the centre of the screen.
    EXPECT_EQ(topRight->GetTransform().LocalPosition(), glm::vec3(530, 950, 0));
    // No frame is stepped, so the new size must already show in the transform: 2340 - 10 - 1170 =
    // 1160. The anchored position is the stored input and stays as it was.
    ui.SetScreenSize({1080, 2340});
    EXPECT_EQ(topRight->GetTransform().LocalPosition(), glm::vec3(530, 1160, 0));
    EXPECT_EQ(topRight->AnchoredPosition(), glm::vec2(-10, -10));
}

TEST_F(UiLayoutTest, FollowsTheDisplayWhenItChanges) {
    // The display size is shared by the whole process, so it is kept for restoring below. The
    // checks in between are non-fatal, which means the restoring line is still reached when one
    // fails.
    const glm::vec2 saved = Screen::Size();
    UiRect* topRight = AddElement(&canvas->GetNode(), "TopRight", {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {10, 10}});
    scene.StepFrame(1.0f / 120);
    EXPECT_EQ(ui.ScreenSize(), glm::vec2(1080, 1920)); // the size set here holds while the display stays
    Screen::SetSize(720, 1280);
    scene.StepFrame(1.0f / 120);
    EXPECT_EQ(ui.ScreenSize(), glm::vec2(720, 1280));
    // The canvas is now 720 / (2/3) = 1080 wide and 1280 / (2/3) = 1920 high, so its top-right
    // corner stays at (540, 960) in canvas space although the display shrank.
    EXPECT_EQ(canvas->ScaleFactor(), 720.0f / 1080.0f);
    EXPECT_EQ(topRight->GetTransform().LocalPosition(), glm::vec3(540, 960, 0));
    Screen::SetSize(static_cast<int>(saved.x), static_cast<int>(saved.y));
}

TEST_F(UiLayoutTest, LocalPositionAndAnchoredPositionAgree) {
    UiRect* r = AddElement(&canvas->GetNode(), "Marker", {{1, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {50, 50}});
    // The anchor lies at (540, 960) in canvas space, so reaching the centre takes an anchored
    // position of (-540, -960). Depth has no anchored counterpart and is carried separately.
    r->SetLocalPosition({0, 0, 5});
    EXPECT_EQ(r->AnchoredPosition(), glm::vec2(-540, -960));
    EXPECT_EQ(r->LocalPosition(), glm::vec3(0, 0, 5));
    EXPECT_EQ(r->GetTransform().LocalPosition(), glm::vec3(0, 0, 5));
    r->SetAnchoredPosition({-500, -900});
    // 540 - 500 = 40 and 960 - 900 = 60; the depth of 5 set earlier survives a change of anchored
    // position.
    EXPECT_EQ(r->LocalPosition(), glm::vec3(40, 60, 5));
}

TEST_F(UiLayoutTest, RectSizeKeepsTheAnchors) {
    UiRect* stretch = AddElement(&canvas->GetNode(), "Panel", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 300}});
    EXPECT_EQ(stretch->RectSize(), glm::vec2(1080, 300));
    stretch->SetRectSize({1000, 200});
    // The anchors span 1080 across, so a width of 1000 is stored as -80. Vertically they coincide,
    // and the height of 200 is stored unchanged.
    EXPECT_EQ(stretch->Size(), glm::vec2(-80, 200));
    EXPECT_EQ(stretch->AnchorMax(), glm::vec2(1, 0));
    // Margins larger than the parent give an empty element, never a negative one.
    stretch->SetSize({-2000, 10});
    // The width would be 1080 - 2000 = -920 and is cut to 0, while the height is unaffected.
    EXPECT_EQ(stretch->RectSize(), glm::vec2(0, 10));
}

TEST_F(UiLayoutTest, RotationAndScaleTurnAboutThePivot) {
    UiRect* needle =
        AddElement(&canvas->GetNode(), "Needle", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 20}});
    needle->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    // Turned a quarter anticlockwise about its lower-left corner at the screen centre.
    ExpectBox(needle->ScreenRect(), {{520, 960}, {20, 100}}, "turned");
    // Relative to the pivot this is (-10, 80); turning it back a quarter gives (80, 10), inside
    // the unturned 100 x 20 rectangle. The hit test therefore works in the element's own space.
    EXPECT_TRUE(needle->ContainsScreenPoint({530, 1040}));
    EXPECT_FALSE(needle->ContainsScreenPoint({600, 965})); // where it lay before turning

    UiRect* badge = AddElement(&canvas->GetNode(), "Badge",
                               {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}});
    badge->GetTransform().SetLocalScale(2);
    // The central pivot stays at (540, 960) and the half size grows from 50 to 100.
    ExpectBox(badge->ScreenRect(), {{440, 860}, {200, 200}}, "scaled");
    badge->GetTransform().SetLocalScale(0);
    // A zero scale cannot be inverted to bring the point into local space, so even the pivot
    // itself counts as a miss.
    EXPECT_FALSE(badge->ContainsScreenPoint({540, 960}));
}

TEST_F(UiLayoutTest, PlainNodesPlaceElementsAtTheirOrigin) {
    // This node has no rectangle component, so its child sees a parent of zero size and its own
    // size becomes the full extent.
    Node* holder = canvas->GetNode().CreateChild("Holder");
    holder->GetTransform().SetLocalPosition({100, -200, 0});
    UiRect* r = AddElement(holder, "Icon", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {10, 0}, {40, 40}});
    // Anchors of an empty rectangle all meet at the holder's origin.
    ExpectBox(r->ScreenRect(), {{540 + 100 + 10 - 20, 960 - 200 - 20}, {40, 40}}, "under a plain node");
}

// The screen's centre is subtracted and the rest divided by the scale: (0, 0) at 540 x 960 gives
// (-270, -480) / 0.5 = (-540, -960). Depth is dropped, as the 7 in the first case shows.
TEST_F(UiLayoutTest, ScreenPointsConvertToCanvasPoints) {
    struct Case {
        glm::vec2 screen;
        glm::vec3 point, expected;
    } cases[] = {
        {{1080, 1920}, {540, 960, 7}, {0, 0, 0}},   {{1080, 1920}, {0, 0, 0}, {-540, -960, 0}},
        {{540, 960}, {0, 0, 0}, {-540, -960, 0}},                                               // s = 0.5
        {{540, 960}, {540, 960, 0}, {540, 960, 0}}, {{2160, 3840}, {1080, 0, 0}, {0, -960, 0}}, // s = 2
    };
    for (const Case& c : cases) {
        ui.SetScreenSize(c.screen);
        EXPECT_EQ(canvas->ScreenToCanvasPoint(c.point), c.expected) << c.point.x << "," << c.point.y;
        EXPECT_EQ(canvas->CanvasToScreenPoint(glm::vec2(c.expected)), glm::vec2(c.point));
    }
}

TEST_F(UiLayoutTest, WorldPointsProjectThroughTheCameraOntoTheCanvas) {
    const glm::vec2 saved = Screen::Size();
    Screen::SetSize(540, 960); // the camera draws on the display
    // Projection uses the display size and the canvas uses this one, so the two must agree for the
    // centres to coincide.
    ui.SetScreenSize({540, 960});
    auto* camera = scene.CreateNode("Camera")->AddComponent<Camera>();
    // Straight ahead is the middle of the screen; a point up and to the right of it is up and
    // to the right on the canvas, at twice its pixel distance (scale 0.5).
    EXPECT_EQ(canvas->WorldToCanvasPoint({0, 0, 10}, *camera), glm::vec3(0, 0, 0));
    glm::vec3 screen = camera->WorldToScreen({1, 2, 10});
    glm::vec3 p = canvas->WorldToCanvasPoint({1, 2, 10}, *camera);
    EXPECT_NEAR(p.x, (screen.x - 270) * 2, 1e-3f);
    EXPECT_NEAR(p.y, (screen.y - 480) * 2, 1e-3f);
    EXPECT_GT(p.x, 0);
    EXPECT_GT(p.y, p.x);
    EXPECT_EQ(p.z, 0);
    Screen::SetSize(static_cast<int>(saved.x), static_cast<int>(saved.y));
}

TEST_F(UiLayoutTest, SafeAreaIsClampedToTheScreenAndResetWithIt) {
    ui.SetScreenSize({1080, 2340});
    ui.SetSafeArea({{0, 100}, {1080, 2140}});
    EXPECT_EQ(canvas->SafeArea(), (UiBox{{0, 100}, {1080, 2140}}));
    ui.SetSafeArea({{-50, 2000}, {2000, 1000}});
    // The box reaches from -50 to 1950 across and from 2000 to 3000 upwards. Cut to the screen,
    // that leaves 0 to 1080 and 2000 to 2340, hence a height of 340.
    EXPECT_EQ(canvas->SafeArea(), (UiBox{{0, 2000}, {1080, 340}}));
    ui.SetScreenSize({720, 1280});
    EXPECT_EQ(canvas->SafeArea(), (UiBox{{0, 0}, {720, 1280}}));
}

TEST_F(UiLayoutTest, WorldCanvasesKeepTheirOwnSizeAndHaveNoScreenPlace) {
    Canvas* label = scene.CreateNode("PadLabel")->AddComponent<Canvas>();
    label->mode = CanvasMode::World;
    label->worldSize = {300, 120};
    UiRect* r = AddElement(&label->GetNode(), "Price", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    EXPECT_EQ(label->ScaleFactor(), 1.0f);
    // Local rectangles are measured from the pivot, so a central pivot puts the lower-left corner
    // at minus half of 300 x 120.
    EXPECT_EQ(r->LocalRect(), (UiBox{{-150, -60}, {300, 120}}));
    EXPECT_FALSE(r->ScreenRect().has_value());
    EXPECT_FALSE(r->ContainsScreenPoint({540, 960}));
    ui.SetScreenSize({200, 200});
    EXPECT_EQ(label->Size(), glm::vec2(300, 120));
}

TEST(UiFill, AmountsAreClamped) {
    struct Case {
        float set, expected;
    } cases[] = {{0.25f, 0.25f}, {-1, 0}, {3, 1}, {0, 0}, {1, 1}, {std::nanf(""), 0}};
    // Not-a-number compares false with both limits, so a plain pair of comparisons could let it
    // through; it has to come out as 0. The image is used without a node here.
    for (const Case& c : cases) {
        UiImage image;
        image.SetFillAmount(c.set);
        EXPECT_EQ(image.FillAmount(), c.expected) << c.set;
    }
}
