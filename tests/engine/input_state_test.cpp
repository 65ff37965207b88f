/*
 * Checks input as a two-stage store: reports such as PointerDown, SetKey or SetPadAxis are
 * collected as they come in, and BeginFrame publishes them to the queries. The tests therefore
 * report first, begin a frame, and then look at the result. One test takes the same path through a
 * scene, whose frame step publishes the reports before components tick. The last test covers a
 * separate helper that maps raw touch ids to small finger numbers.
 */
#include <gtest/gtest.h>

#include "engine/input/input_state.h"
#include "engine/input/touch_ids.h"
#include "engine/scene/scene.h"

using namespace mq;

namespace {

// Flattens the frame's events into one string, so a single comparison checks ids, phases, order
// and count together. A mouse press gives "-1down", and a frame without events gives an empty
// string.
std::string Phases(const InputState& in) {
    std::string out;
    for (const PointerEvent& e : in.PointerEvents()) {
        out += out.empty() ? "" : " ";
        out += std::to_string(e.id) + (e.phase == PointerPhase::Down   ? "down"
                                       : e.phase == PointerPhase::Drag ? "drag"
                                                                       : "up");
    }
    return out;
}

} // namespace

TEST(InputState, ReportsReachExactlyTheNextFrame) {
    InputState in;
    in.PointerDown(MOUSE_POINTER, {10, 20});
    EXPECT_TRUE(in.PointerEvents().empty()); // not yet: the frame has not begun
    in.BeginFrame();
    EXPECT_EQ(Phases(in), "-1down");
    ASSERT_NE(in.FindPointer(MOUSE_POINTER), nullptr);
    in.BeginFrame();
    EXPECT_EQ(Phases(in), "");                         // seen once only
    EXPECT_NE(in.FindPointer(MOUSE_POINTER), nullptr); // still held
}

TEST(InputState, PointersGoDownDragAndUpInOrder) {
    InputState in;
    in.PointerDown(0, {100, 100});
    in.PointerMove(0, {100, 100}); // no movement, no drag
    in.PointerMove(0, {110, 95});
    in.PointerDown(1, {300, 300});
    in.PointerUp(0, {120, 90});
    in.BeginFrame();
    EXPECT_EQ(Phases(in), "0down 0drag 1down 0up");
    const auto& e = in.PointerEvents();
    EXPECT_EQ(e[1].delta, glm::vec2(10, -5));
    // Each delta counts from the pointer's previous report, not from its press: the lift at (120,
    // 90) follows the drag at (110, 95), which gives (10, -5) and not (20, -10).
    EXPECT_EQ(e[3].delta, glm::vec2(10, -5));
    // Pointer 0 has lifted, so only pointer 1 is left; the assert also guards the index below.
    ASSERT_EQ(in.Pointers().size(), 1u);
    EXPECT_EQ(in.Pointers()[0].id, 1);
    EXPECT_EQ(in.Pointers()[0].pressPosition, glm::vec2(300, 300));
}

TEST(InputState, RepeatedOrStrayPointerReportsAreIgnored) {
    InputState in;
    in.PointerMove(3, {1, 1}); // never went down
    in.PointerUp(3, {1, 1});
    in.PointerDown(0, {5, 5});
    in.PointerDown(0, {6, 6}); // a second down for a pointer already down
    in.BeginFrame();
    EXPECT_EQ(Phases(in), "0down");
    // The ignored second down must not move the pointer either, so it stays at (5, 5).
    EXPECT_EQ(in.FindPointer(0)->position, glm::vec2(5, 5));
}

TEST(InputState, KeysHaveHeldPressedAndReleased) {
    struct Step {
        std::vector<bool> reports; // downs and ups of one key between two frames
        bool held, pressed, released;
    };
    // The rows share one InputState, so each starts from the held state the row before left behind
    // and their order matters. The {true, false} row begins and ends with the key up, yet must
    // still report both a press and a release.
    const Step steps[] = {
        {{true}, true, true, false},   {{}, true, false, false},
        {{true}, true, false, false}, // a repeat while held is not a new press
        {{false}, false, false, true}, {{true, false}, false, true, true}, // a tap shorter than a frame
        {{}, false, false, false},
    };
    InputState in;
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        for (bool down : s.reports)
            in.SetKey(Key::Space, down);
        in.BeginFrame();
        EXPECT_EQ(in.IsKeyHeld(Key::Space), s.held);
        EXPECT_EQ(in.WasKeyPressed(Key::Space), s.pressed);
        EXPECT_EQ(in.WasKeyReleased(Key::Space), s.released);
    }
    in.SetKey(Key::Unknown, true);
    in.BeginFrame();
    EXPECT_FALSE(in.IsKeyHeld(Key::Unknown));
}

TEST(InputState, PadAxesAreClampedAndLostPadsLetGo) {
    InputState in;
    in.SetPadConnected(true);
    in.SetPadAxis(PadAxis::LeftX, 1.7f);
    in.SetPadAxis(PadAxis::LeftY, -0.25f);
    // A trigger stops at 0 where a stick axis may go negative: -0.5 becomes 0 here, while LeftY
    // keeps its -0.25.
    in.SetPadAxis(PadAxis::LeftTrigger, -0.5f);
    // Comparisons with NaN are false, so a plain range check could let it through; the axis has to
    // read 0.
    in.SetPadAxis(PadAxis::RightX, std::nanf(""));
    in.SetPadButton(PadButton::South, true);
    in.BeginFrame();
    EXPECT_EQ(in.LeftStick(), glm::vec2(1, -0.25f));
    EXPECT_EQ(in.PadAxisValue(PadAxis::LeftTrigger), 0.0f);
    EXPECT_EQ(in.PadAxisValue(PadAxis::RightX), 0.0f);
    EXPECT_TRUE(in.WasPadButtonPressed(PadButton::South));

    // Losing the pad acts like letting go of it: the held button reports a release and the sticks
    // return to the centre.
    in.SetPadConnected(false);
    in.BeginFrame();
    EXPECT_FALSE(in.IsPadConnected());
    EXPECT_FALSE(in.IsPadButtonHeld(PadButton::South));
    EXPECT_TRUE(in.WasPadButtonReleased(PadButton::South));
    EXPECT_EQ(in.LeftStick(), glm::vec2(0));
}

TEST(InputState, ReleaseAllLetsGoOfEverythingWithUpEvents) {
    InputState in;
    in.PointerDown(MOUSE_POINTER, {1, 1});
    in.PointerDown(0, {2, 2});
    in.SetKey(Key::W, true);
    in.SetPadButton(PadButton::Start, true);
    in.SetPadAxis(PadAxis::RightY, 0.5f);
    in.BeginFrame();
    // The releases go through the same queue as device reports, so they show up after the next
    // BeginFrame.
    in.ReleaseAll();
    in.BeginFrame();
    EXPECT_EQ(Phases(in), "-1up 0up");
    EXPECT_TRUE(in.Pointers().empty());
    EXPECT_TRUE(in.WasKeyReleased(Key::W));
    EXPECT_FALSE(in.IsKeyHeld(Key::W));
    EXPECT_TRUE(in.WasPadButtonReleased(PadButton::Start));
    EXPECT_EQ(in.RightStick(), glm::vec2(0));
}

namespace {
// Counts the pointer events it sees each frame.
class PointerReader : public Component {
    MQ_COMPONENT(PointerReader)
public:
    std::vector<size_t> seen;
    // Adds one entry per tick, so an index into `seen` is a frame number.
    void OnTick(float) override { seen.push_back(GetScene()->Service<InputState>().PointerEvents().size()); }
};
} // namespace

TEST(InputState, TheScenesInputPhasePublishesReportsBeforeTicks) {
    Scene scene;
    auto* reader = scene.CreateNode("Reader")->AddComponent<PointerReader>();
    InputState& in = scene.Service<InputState>();
    in.PointerDown(0, {1, 1});
    in.PointerMove(0, {2, 2});
    scene.StepFrame(1.0f / 120);
    scene.StepFrame(1.0f / 120);
    in.PointerUp(0, {2, 2});
    // Expected counts: 2 (down and drag), then 0, then 1 for the up in the first of these three
    // frames, then 0 and 0.
    scene.Step(3.0 / 120); // several frames from one report: only the first sees it
    EXPECT_EQ(reader->seen, (std::vector<size_t>{2, 0, 1, 0, 0}));
}

TEST(InputTouchIds, FingersGetTheLowestFreeNumber) {
    TouchIds ids;
    EXPECT_EQ(ids.Press(9001), 0);
    // Raw ids may be negative, so the result is what tells a missing finger: -1 means not found.
    EXPECT_EQ(ids.Press(-77), 1);
    EXPECT_EQ(ids.Press(9001), 0); // already down
    EXPECT_EQ(ids.Press(5), 2);
    EXPECT_EQ(ids.Lift(9001), 0);
    EXPECT_EQ(ids.Find(9001), -1);
    EXPECT_EQ(ids.Press(123), 0); // the freed number comes back first
    EXPECT_EQ(ids.Lift(424242), -1);
    EXPECT_EQ(ids.Find(5), 2);
    // Still down are -77, 5 and 123; the failed lift of 424242 changed nothing.
    EXPECT_EQ(ids.Count(), 3u);
    ids.Clear();
    EXPECT_EQ(ids.Press(5), 0);
}
