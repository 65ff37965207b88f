/*
 * Tests of the on-screen stick, which turns pointer, keyboard and gamepad input into at most one
 * report a frame: a held one with direction and size, or a release with the last direction. The
 * fixture records both events, and Frame runs one frame and hands back its report, if any.
 * Expected directions mostly come from Ground, which sends a canvas direction through the camera
 * rig. A released stick goes on reporting its last way, so where that would leak into the next
 * case the loop ends with a press and a release to clear it.
 */
#include <functional>
#include <optional>
#include <string>

#include "character_test_kit.h"
#include "engine/input/input_state.h"

namespace mq {
namespace {

using test::CharacterWorld;

// What the stick raised during one frame.
struct Report {
    bool held = false; // onJoystick (else onJoystickUp)
    glm::vec3 direction{0};
    float size = 0;
};

struct JoystickTest : ::testing::Test {
    CharacterWorld world;
    Joystick& stick = *world.joystick;
    InputState& input = world.scene.Service<InputState>();
    std::vector<Report> reports;

    // The screen is 1080 × 1920 at canvas scale 1: its centre (540, 960) is canvas (0, 0).
    static constexpr glm::vec2 PRESS{300, 500};

    void SetUp() override {
        stick.onJoystick.Subscribe([this](glm::vec3 d, float s) { reports.push_back({true, d, s}); });
        stick.onJoystickUp.Subscribe([this](glm::vec3 d) { reports.push_back({false, d, 0}); });
        world.Frames(1);
        reports.clear();
    }
    // Empty when the frame raised neither event, as with a press that has not been dragged.
    std::optional<Report> Frame() {
        reports.clear();
        world.scene.StepFrame(test::STEP);
        EXPECT_LE(reports.size(), 1u);
        return reports.empty() ? std::nullopt : std::optional<Report>(reports.back());
    }
    // The ground direction the rig's view gives a stick deflected along canvas direction `u`.
    glm::vec3 Ground(glm::vec2 u) const {
        // Canvas up becomes depth in the view. Dropping the height after the turn leaves the
        // vector shorter than 1 when the view's tilt gives it a vertical part, so callers
        // normalise it where the stick does.
        glm::vec3 w = world.camera->RotateDirection({u.x, 0, u.y});
        return {w.x, 0, w.z};
    }
    void Drag(glm::vec2 deflection, int id = Joystick::MOUSE_ID) {
        stick.OnPointerDown(id, PRESS);
        stick.OnDrag(id, PRESS + deflection);
    }
};

void ExpectNear(glm::vec3 a, glm::vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(JoystickTest, DeflectionGivesSizeAndViewTurnedDirection) {
    // The sizes fit a full deflection of 110: 200 is clamped to 1, 55 / 110 gives 0.5, and 30
    // falls in the dead zone and gives 0, though its direction is still reported.
    struct Case {
        const char* name;
        glm::vec2 drag;
        float size;
        bool normalised;
    } cases[] = {
        {"beyond full deflection", {200, 0}, 1.0f, true},
        {"half way", {0, -55}, 0.5f, true},
        {"inside the dead zone", {0, 30}, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drag(c.drag);
        auto r = Frame();
        ASSERT_TRUE(r && r->held);
        EXPECT_NEAR(r->size, c.size, 1e-5f);
        glm::vec3 expected = Ground(glm::normalize(c.drag));
        // Only outside the dead zone does the stick stretch the direction to length 1.
        if (c.normalised) expected = glm::normalize(expected);
        ExpectNear(r->direction, expected);
        if (!c.normalised) {
            EXPECT_LT(glm::length(r->direction), 1.0f) << "the view's tilt shortens it";
        }
        // The base sits where the pointer went down, the knob at the clamped deflection.
        EXPECT_EQ(stick.BasePoint(), PRESS - glm::vec2(540, 960));
        EXPECT_TRUE(stick.basePoint->GetNode().IsActiveSelf());
        glm::vec2 knob = stick.pointer->AnchoredPosition();
        // The dead zone affects the size, not the knob: a drag of 30 still moves it by 30, while
        // one of 200 stops at maxSize.
        EXPECT_NEAR(glm::length(knob), std::min(glm::length(c.drag), stick.maxSize), 1e-3f);
        stick.OnPointerUp(Joystick::MOUSE_ID, PRESS);
        EXPECT_FALSE(stick.basePoint->GetNode().IsActiveSelf());
    }
}

TEST_F(JoystickTest, OnlyTheMouseAndTheFirstFingerSteer) {
    struct Case {
        const char* name;
        int id;
        bool active;
        bool steers;
    } cases[] = {
        {"mouse", Joystick::MOUSE_ID, true, true},
        {"first finger", Joystick::FIRST_TOUCH_ID, true, true},
        {"second finger", 1, true, false},
        {"while switched off", Joystick::MOUSE_ID, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stick.SetActive(c.active);
        world.Frames(1); // what the previous case left is reported once more, then cleared
        stick.OnPointerDown(c.id, PRESS);
        Frame();
        EXPECT_EQ(stick.IsDown(), c.steers);
        stick.OnDrag(c.id, PRESS + glm::vec2(0, 100));
        auto r = Frame();
        EXPECT_EQ(r.has_value() && r->held, c.steers);
        stick.OnPointerUp(c.id, PRESS);
        // Must come before the clearing press, which a switched-off stick would ignore.
        stick.SetActive(true);
        stick.OnPointerDown(Joystick::MOUSE_ID, PRESS); // clears the deflection for the next case
        stick.OnPointerUp(Joystick::MOUSE_ID, PRESS);
    }
}

TEST_F(JoystickTest, PressingWithoutDraggingReportsNothingAndASecondFingerCannotTakeOver) {
    stick.OnPointerDown(0, PRESS);
    EXPECT_FALSE(Frame().has_value());
    // The second finger presses, drags and lifts while the first is down. None of it may move the
    // base, which stays at (300, 500) - (540, 960) = (-240, -460).
    stick.OnPointerDown(1, {900, 1500});
    stick.OnDrag(1, {1000, 1500});
    stick.OnPointerUp(1, {1000, 1500});
    EXPECT_FALSE(Frame().has_value());
    EXPECT_TRUE(stick.IsDown());
    EXPECT_EQ(stick.BasePoint(), PRESS - glm::vec2(540, 960));
}

TEST_F(JoystickTest, KeyboardGamepadAndPointerSteerTheSameWay) {
    // One axis of a diagonal drag of length 110, about 77.8, so that the diagonal pointer case
    // reaches full size just as two keys do.
    const float d = 110 / std::sqrt(2.0f);
    struct Case {
        const char* name;
        std::function<void(JoystickTest&)> hold;
        glm::vec2 canvasDirection;
    } cases[] = {
        {"pointer up",
         [](JoystickTest& t) {
             t.Drag({0, 110});
         },
         {0, 1}},
        {"W", [](JoystickTest& t) { t.input.SetKey(Key::W, true); }, {0, 1}},
        {"up arrow", [](JoystickTest& t) { t.input.SetKey(Key::Up, true); }, {0, 1}},
        {"stick up",
         [](JoystickTest& t) {
             t.input.SetPadConnected(true);
             t.input.SetPadAxis(PadAxis::LeftY, 1);
         },
         {0, 1}},
        {"pointer up-left",
         [d](JoystickTest& t) {
             t.Drag({-d, d});
         },
         {-1, 1}},
        {"W and A",
         [](JoystickTest& t) {
             t.input.SetKey(Key::W, true);
             t.input.SetKey(Key::A, true);
         },
         {-1, 1}},
        {"stick up-left",
         [](JoystickTest& t) {
             t.input.SetPadConnected(true);
             t.input.SetPadAxis(PadAxis::LeftX, -0.7071f);
             t.input.SetPadAxis(PadAxis::LeftY, 0.7071f);
         },
         {-1, 1}},
        {"right arrow", [](JoystickTest& t) { t.input.SetKey(Key::Right, true); }, {1, 0}},
        {"D", [](JoystickTest& t) { t.input.SetKey(Key::D, true); }, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.hold(*this);
        auto r = Frame();
        ASSERT_TRUE(r && r->held);
        EXPECT_NEAR(r->size, 1.0f, 1e-3f);
        // The table's diagonals are not of unit length, so they are normalised before the turn,
        // and again after it because the tilt shortens them.
        ExpectNear(r->direction, glm::normalize(Ground(glm::normalize(c.canvasDirection))), 1e-3f);
        // Letting go is a release: the stick reports the last way until the next press.
        input.ReleaseAll();
        input.SetPadAxis(PadAxis::LeftX, 0);
        input.SetPadAxis(PadAxis::LeftY, 0);
        stick.OnPointerUp(Joystick::MOUSE_ID, PRESS);
        // Several frames, because the release is reported again in each one and not just once.
        for (int frame = 0; frame < 3; ++frame) {
            auto up = Frame();
            ASSERT_TRUE(up && !up->held);
            ExpectNear(up->direction, r->direction, 1e-3f);
        }
        stick.OnPointerDown(Joystick::MOUSE_ID, PRESS);
        EXPECT_FALSE(Frame().has_value()) << "a new press clears the last way";
        stick.OnPointerUp(Joystick::MOUSE_ID, PRESS);
    }
}

// A push of 0.1 raises no report at all and one of 0.3 raises a held report of size 0, so a light
// push gives a direction without speed.
TEST_F(JoystickTest, AGamepadStickAtRestIsLetGoAndALightPushOnlyTurns) {
    input.SetPadConnected(true);
    input.SetPadAxis(PadAxis::LeftX, 0.1f);
    EXPECT_FALSE(Frame().has_value());
    input.SetPadAxis(PadAxis::LeftX, 0.3f);
    auto r = Frame();
    ASSERT_TRUE(r && r->held);
    EXPECT_EQ(r->size, 0.0f) << "inside the stick's dead zone";
}

TEST_F(JoystickTest, AFingerOnTheStickWinsOverTheKeys) {
    // D alone would point to canvas (1, 0) and the drag points to (0, -1). The result shows the
    // drag alone, with no blend of the two.
    input.SetKey(Key::D, true);
    Drag({0, -110});
    auto r = Frame();
    ASSERT_TRUE(r && r->held);
    ExpectNear(r->direction, glm::normalize(Ground({0, -1})), 1e-3f);
}

TEST_F(JoystickTest, TheRigsYawTurnsTheStick) {
    // The ground directions are written out by hand instead of taken from Ground, so the rig's
    // turn itself is checked: at yaw 90 stick up is world +x, and at 180 stick right is world -x.
    struct Case {
        float yaw;
        glm::vec2 stickWay;
        glm::vec3 ground;
    } cases[] = {
        {0, {0, 1}, {0, 0, 1}},
        {0, {1, 0}, {1, 0, 0}},
        {90, {0, 1}, {1, 0, 0}},
        {180, {1, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.yaw));
        world.camera->SetYaw(c.yaw);
        world.Frames(1); // the rig turns in its late step
        Drag(c.stickWay * 110.0f);
        auto r = Frame();
        ASSERT_TRUE(r && r->held);
        ExpectNear(r->direction, c.ground, 1e-4f);
        stick.OnPointerUp(Joystick::MOUSE_ID, PRESS);
        stick.OnPointerDown(Joystick::MOUSE_ID, PRESS);
        stick.OnPointerUp(Joystick::MOUSE_ID, PRESS);
    }
}

TEST_F(JoystickTest, TheJoystickAreaFeedsTheStick) {
    UiPointerReceiver* area = stick.GetComponent<UiPointerReceiver>();
    // The events go in through the receiver on the stick's own node rather than by calling the
    // stick, so the test also covers the connection of press, drag and release.
    test::Raise(area->onPointerDown, 0, PRESS);
    test::Raise(area->onDrag, 0, PRESS + glm::vec2(110, 0));
    auto r = Frame();
    ASSERT_TRUE(r && r->held);
    EXPECT_NEAR(r->size, 1.0f, 1e-5f);
    test::Raise(area->onPointerUp, 0, PRESS);
    EXPECT_FALSE(stick.IsDown());
}

} // namespace
} // namespace mq
