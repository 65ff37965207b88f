/*
 * Steps a scene frame by frame with scripted input and checks where the camera rig stands, what it
 * looks at and when it hands the joystick back. The first tests build their own world. Later ones
 * share a fixture that places a player and a post and runs one frame, so the rig has settled on
 * the player before a glide or bounce begins. Many checks subtract the rig's offset from its
 * position, which leaves the point it circles. The last group puts a wall between rig and player
 * and follows its opacity as the view is blocked and cleared.
 */
#include <cmath>

#include "character_test_kit.h"
#include "engine/input/input_state.h"
#include "engine/tween/tween_system.h"
#include "game/level/game.h"
#include "game/presentation/camera/occluder_fade.h"

namespace mq {
namespace {

using test::CharacterWorld;

void ExpectNear(glm::vec3 a, glm::vec3 b, float tolerance = 1e-2f) {
    // Compares axis by axis, so a failure names the coordinate that is off. The default of 0.01
    // suits expected values rounded to two decimals.
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Pitch, size and distance stop at the nearest limit, while yaw wraps round: 370 reads back as 10.
TEST(CameraRig, WritesAreClamped) {
    CharacterWorld world;
    CameraManager& rig = *world.camera;
    rig.SetPitch(90);
    EXPECT_EQ(rig.Pitch(), 75);
    rig.SetPitch(0);
    EXPECT_EQ(rig.Pitch(), 25);
    rig.SetYaw(370);
    EXPECT_EQ(rig.Yaw(), 10);
    rig.SetSize(1);
    EXPECT_EQ(rig.Size(), 2);
    rig.SetDistance(500);
    EXPECT_EQ(rig.Distance(), 80);
}

TEST(CameraRig, OrbitsItsAnchorOnThePlayer) {
    CharacterWorld world;
    Node levelNode("Level");
    // This component sits on a loose node and serves as a template. Instantiate puts a copy into
    // the scene, and it is the copy's list that receives the player.
    Game* level = levelNode.AddComponent<Game>();
    Game* live = world.scene.Instantiate(*level);
    Player* player = world.MakePlayer({2, 0, -3});
    live->Characters.emplace_back(player);
    CameraManager& rig = *world.camera;
    rig.SetYaw(0);
    world.Frames(1);
    // Yaw 0, pitch 50, distance 14, offset (0, -0.7): 14 units back along the view (0, -0.643,
    // 0.766) from the anchor, looking down 40 degrees.
    ASSERT_NE(rig.Target(), nullptr);
    EXPECT_EQ(rig.Target()->Name(), CameraManager::TARGET_NAME);
    EXPECT_EQ(rig.Target()->Parent(), &player->GetNode());
    // The height is 14 * 0.643 - 0.7 = 8.30 and the distance back is 14 * 0.766 = 10.72, both
    // added to where the player stands.
    ExpectNear(rig.GetTransform().Position(), glm::vec3(2, 0, -3) + glm::vec3(0, 8.30f, -10.72f));
    ExpectNear(rig.GetTransform().Forward(), {0, -0.643f, 0.766f}, 1e-3f);

    // It sticks to the anchor as the player moves.
    player->GetTransform().SetPosition({5, 0, 1});
    // One frame is enough because no sharpness is set here, so the rig covers the whole move at
    // once.
    world.Frames(1);
    ExpectNear(rig.GetTransform().Position(), glm::vec3(5, 0, 1) + glm::vec3(0, 8.30f, -10.72f));
}

TEST(CameraRig, ASharpnessEasesAfterTheAnchor) {
    CharacterWorld world;
    CameraManager& rig = *world.camera;
    rig.followSharpness = 8;
    rig.SetYaw(0);
    world.Frames(1);
    const glm::vec3 at = rig.GetTransform().Position();
    // Moves the anchor itself, since this world has no player for it to hang on.
    rig.Target()->GetTransform().SetPosition({4, 0, 0});
    world.Frames(1);
    const float gap = rig.GetTransform().Position().x - at.x;
    EXPECT_GT(gap, 0);
    // A tenth of the 4 units is the upper limit for one frame, which tells easing from a jump. The
    // two seconds that follow must bring the rig to within 0.001 of the end.
    EXPECT_LT(gap, 4 * 0.1f) << "one frame closes only a part of the way";
    world.scene.Step(2.0);
    EXPECT_NEAR(rig.GetTransform().Position().x, at.x + 4, 1e-3f);
}

// A tutorial stage resumed from a save asks for its bounce in the level's first frame, before the
// rig's own first frame: the view still sets out from the player, shows the post and comes back.
TEST(CameraRig, ABounceAskedForBeforeTheFirstFrameShowsItsTarget) {
    CharacterWorld world;
    Node levelNode("Level");
    Game* live = world.scene.Instantiate(*levelNode.AddComponent<Game>());
    Player* player = world.MakePlayer({2, 0, -3});
    live->Characters.emplace_back(player);
    Node* post = world.scene.CreateNode("Post");
    post->GetTransform().SetPosition({-6, 0, 5});
    CameraManager& rig = *world.camera;
    rig.SetYaw(0);
    int done = 0;
    // The arguments are the node to show, whether to lock the stick, the stay in seconds, the zoom
    // factor, the callback for the end, and whether the node's children pop up during the stay.
    rig.BounceOnTarget(
        *post, true, 1, CameraManager::KEEP_ZOOM, [&] { ++done; }, false);
    world.Frames(1);
    // Taking the offset off the rig's position gives the point it looks from. The post is about
    // 11.3 units from the player, so staying within 0.3 after one frame means the glide has barely
    // begun.
    const glm::vec3 start = rig.GetTransform().Position() - rig.CalculateOffset().Offset;
    EXPECT_LT(glm::distance(start, {2, 0, -3}), 0.3f) << "from the player, not from the origin";
    // By now the 0.5 s glide is over and the 1 s stay is still running, so the view must rest
    // exactly on the post.
    world.scene.Step(0.6);
    EXPECT_EQ(rig.Target()->Parent(), post);
    ExpectNear(rig.GetTransform().Position() - rig.CalculateOffset().Offset, {-6, 0, 5}, 1e-3f);
    world.RunUntil(3, [&] { return done > 0; });
    EXPECT_EQ(done, 1);
    // The anchor is back under the player by the time the callback has run, so follow-up code can
    // count on the normal view.
    EXPECT_EQ(rig.Target()->Parent(), &player->GetNode());
}

// A level with the player in it at (2, 0, -3) and a post to look at, the rig turned to yaw 0.
struct RigTest : ::testing::Test {
    CharacterWorld world;
    Node levelNode{"Level"};
    Player* player = nullptr;
    // Bound from world.camera during construction, so world has to stay declared above it and
    // above stick.
    CameraManager& rig = *world.camera;
    Joystick& stick = *world.joystick;
    Node* post = nullptr;

    void SetUp() override {
        Game* live = world.scene.Instantiate(*levelNode.AddComponent<Game>());
        player = world.MakePlayer({2, 0, -3});
        live->Characters.emplace_back(player);
        post = world.scene.CreateNode("Post");
        post->GetTransform().SetPosition({-6, 0, 5});
        rig.SetYaw(0);
        // Lets the rig find the player before a test starts. Without this frame a glide would set
        // out before the rig had taken its place.
        world.Frames(1);
    }
    // The point the rig circles, worked out from where the rig really stands, so it also shows the
    // positions in the middle of a glide.
    glm::vec3 Anchor() const { return rig.GetTransform().Position() - rig.CalculateOffset().Offset; }
    // Frames until `done`, at most `seconds`; the time it took.
    template <class F>
    float TimeUntil(float seconds, F done) {
        // Measures scene time, not real time, so the result does not depend on the machine. If the
        // condition is not met, the result is about the full limit, which makes the caller's
        // duration check fail.
        const double start = world.scene.Time();
        world.RunUntil(seconds, done);
        return static_cast<float>(world.scene.Time() - start);
    }
};

TEST_F(RigTest, ABounceLocksTheStickUntilTheGlideBackHasEnded) {
    // Glide 0.5 s, zoom 0.2 s, stay, (pop-up 1 s), glide back 0.5 s, zoom back 0.2 s.
    struct Case {
        float wait;
        bool appear;
        // The sums are 0.5 + 0.2 + 2 + 0.5 + 0.2 = 3.4 for the first case, the same without the
        // stay = 1.4 for the second, and 0.5 + 0.2 + 1 + 1 + 0.5 + 0.2 = 3.4 for the third, where
        // the pop-up adds its second.
        float total;
    } cases[] = {{2, false, 3.4f}, {0, false, 1.4f}, {1, true, 3.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "wait " << c.wait << " appear " << c.appear);
        Node* sign = post->CreateChild("Sign");
        // Starts invisible, so a scale of 1 at the end can only come from the pop-up, and a scale
        // of 0 shows that none took place.
        sign->GetTransform().SetLocalScale(0.0f);
        int done = 0;
        rig.BounceOnTarget(
            *post, true, c.wait, 0.5f, [&] { ++done; }, c.appear);
        EXPECT_FALSE(stick.IsActive());
        EXPECT_TRUE(rig.IsInputLocked());

        float took = 0;
        if (c.wait > 0) { // still showing the post, zoomed in
            // Just past the 0.7 s that glide and zoom need together. The case without a stay skips
            // this block, because its way back would already be under way.
            world.scene.Step(0.71);
            took = 0.71f;
            ExpectNear(Anchor(), {-6, 0, 5}, 1e-3f);
            EXPECT_NEAR(rig.Distance(), 7, 1e-3f) << "half the default distance";
            EXPECT_FALSE(stick.IsActive());
        }
        took += TimeUntil(5, [&] { return done > 0; });
        EXPECT_EQ(done, 1);
        EXPECT_NEAR(took, c.total, 4 * test::STEP) << "each link of the chain starts a frame late";
        EXPECT_TRUE(stick.IsActive());
        EXPECT_FALSE(rig.IsInputLocked());
        EXPECT_NEAR(rig.Distance(), 14, 1e-4f) << "the way back restores the default zoom";
        EXPECT_EQ(rig.Target()->Parent(), &player->GetNode());
        ExpectNear(Anchor(), {2, 0, -3}, 1e-3f);
        EXPECT_NEAR(sign->GetTransform().LocalScale().x, c.appear ? 1.0f : 0.0f, 1e-4f);
        // The next case then finds one fresh sign at scale 0 under the post, not one that has
        // already grown.
        sign->Destroy();
        world.Frames(1);
    }
}

TEST_F(RigTest, APressHeldThroughABounceTakesTheStickWhenTheGlideEnds) {
    InputState& input = world.scene.Service<InputState>();
    const glm::vec2 press(400, 600), slid(700, 600);
    struct Case {
        const char* name;
        bool pressedBefore; // the press began before the bounce locked the stick
        // Signed pixels along x, counted from where the finger rests when the stick comes back, so
        // the two cases drag left and right.
        float drag;         // then sideways across the screen
    } cases[] = {{"pressed during the glide", false, -200}, {"pressed before the glide", true, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.pressedBefore) input.PointerDown(MOUSE_POINTER, press);
        world.Frames(1);
        int done = 0;
        rig.BounceOnTarget(
            *post, true, 0.5f, 0.5f, [&] { ++done; }, false);
        world.Frames(1);
        if (!c.pressedBefore) input.PointerDown(MOUSE_POINTER, press);
        world.Frames(1);
        input.PointerMove(MOUSE_POINTER, slid); // the finger wanders while the view is away
        const glm::vec3 start = player->GetTransform().Position();
        // The condition doubles as a check during the wait: as long as the stick is inactive it
        // must not report a press, whichever case is running.
        ASSERT_TRUE(world.RunUntil(5, [&] {
            if (!stick.IsActive()) {
                EXPECT_FALSE(stick.IsDown());
            }
            return done > 0;
        }));
        ExpectNear(player->GetTransform().Position(), start, 1e-4f);
        EXPECT_TRUE(stick.IsDown()) << "the held press has the stick";
        // The base has to be the finger's present place. Taken from the press at x 400, the wander
        // to 700 would already count as a push of 300 pixels and the player would set off unasked.
        EXPECT_EQ(stick.BasePoint(), stick.CanvasPosition(slid)) << "from where the finger is now";
        EXPECT_TRUE(stick.basePoint->GetNode().IsActiveSelf());

        // Dragged on without lifting: the player walks the way of the drag.
        const glm::vec3 turned = rig.RotateDirection({c.drag, 0, 0});
        // The drag is turned by the rig's yaw into a world direction, then flattened and
        // normalized, so the dot product below gives the units walked along that way.
        const glm::vec3 way = glm::normalize(glm::vec3(turned.x, 0, turned.z));
        input.PointerMove(MOUSE_POINTER, slid + glm::vec2(c.drag, 0));
        world.scene.Step(1.0);
        EXPECT_GT(glm::dot(player->GetTransform().Position() - start, way), 1.5f);
        input.PointerUp(MOUSE_POINTER, slid + glm::vec2(c.drag, 0));
        // Gives the player time to come to rest. The next case records a start position and
        // expects it unchanged to 1e-4 through the whole bounce.
        world.scene.Step(1.0);
        EXPECT_FALSE(stick.IsDown());
    }
}

TEST_F(RigTest, AGlideThatKeepsTheZoomOnlyMovesTheView) {
    // A value other than the default 14, so the check at the end can tell a kept zoom from a
    // restored one.
    rig.SetDistance(20);
    Sequence glide = rig.LerpToTarget(*post, CameraManager::KEEP_ZOOM);
    // Only the movement counts towards the length; a zoom link would add 0.2 s and make it 0.7.
    EXPECT_NEAR(glide.Duration(), 0.5f, 1e-5f);
    world.scene.Step(0.25);
    const glm::vec3 halfway = Anchor();
    EXPECT_GT(glm::distance(halfway, {2, 0, -3}), 1);
    EXPECT_GT(glm::distance(halfway, {-6, 0, 5}), 1);
    // Together with the 0.25 s above this makes 0.55 s, just past the end of the glide.
    world.scene.Step(0.3);
    ExpectNear(Anchor(), {-6, 0, 5}, 1e-3f);
    EXPECT_EQ(rig.Distance(), 20);
    EXPECT_TRUE(stick.IsActive()) << "a plain glide leaves the stick alone";
}

TEST_F(RigTest, AnOrthographicMainCameraZoomsBySize) {
    Node* lens = rig.GetNode().CreateChild("Lens");
    Camera* camera = lens->AddComponent<Camera>();
    camera->orthographic = true;
    // The rig chooses what to zoom by this camera's projection: the factor 0.5 now changes the
    // size and leaves the distance at 14.
    rig.MainCamera = camera;
    rig.LerpToTarget(*post, 0.5f);
    world.scene.Step(0.8);
    EXPECT_NEAR(rig.Size(), 5, 1e-4f);
    EXPECT_EQ(rig.Distance(), 14);
}

TEST_F(RigTest, ACutShortBounceHandsItsLockToTheGlideThatCutIt) {
    struct Case {
        const char* second;
        // A bounce counts in full here: 0.5 glide, 0.2 zoom, 0.5 stay, then 0.2 and 0.5 for the
        // way back, 1.9 s in all. The plain glide keeps its zoom and takes 0.5 s.
        float until; // the second glide's length
    } cases[] = {{"glide", 0.5f}, {"bounce without lock", 0.5f + 0.2f + 0.5f + 0.2f + 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        int first = 0, second = 0;
        rig.BounceOnTarget(
            *post, true, 3, 0.5f, [&] { ++first; }, false);
        // One second in, the first bounce is in its stay, which lasts from 0.7 to 3.7 s, so the
        // second movement cuts it while the stick is locked.
        world.scene.Step(1.0);
        ASSERT_FALSE(stick.IsActive());
        if (std::string(c.second) == "glide")
            rig.LerpToTarget(player->GetNode(), CameraManager::KEEP_ZOOM).OnComplete([&] { ++second; });
        else
            rig.BounceOnTarget(
                *post, false, 0.5f, 0.5f, [&] { ++second; }, false);
        // Neither second movement asks for a lock itself. The stick stays locked because the one
        // that cuts in takes over the lock, and with it the duty to release it at its own end.
        EXPECT_FALSE(stick.IsActive()) << "still locked while the second glide runs";
        const float took = TimeUntil(6, [&] { return second > 0; });
        EXPECT_NEAR(took, c.until, 3 * test::STEP);
        EXPECT_TRUE(stick.IsActive());
        // Uncut, the first bounce would have ended 4.4 s after its start. Six more seconds leave
        // room for a leftover callback to show itself.
        world.scene.Step(6.0);
        EXPECT_EQ(first, 0) << "the first bounce's ending never runs";
        EXPECT_EQ(second, 1);
        // The plain glide keeps the zoom that the cut bounce had reached, so the default is put
        // back before the next case.
        rig.SetDistance(14);
    }
}

TEST_F(RigTest, TheRigSitsOnTheMovedPlayerInTheSameFrame) {
    // Steered by the keyboard: the player moves in the frame's step, the rig follows late.
    world.scene.Service<InputState>().SetKey(Key::A, true);
    const glm::vec3 start = player->GetTransform().Position();
    for (int i = 0; i < 90; ++i) {
        world.Frames(1);
        // Built from the player's position after the frame. A rig that updated before the movement
        // would trail by one frame's walk and miss the 1e-5 tolerance.
        const glm::vec3 expected = player->GetTransform().Position() + rig.CalculateOffset().Offset;
        ASSERT_NEAR(glm::distance(rig.GetTransform().Position(), expected), 0, 1e-5f) << "frame " << i;
    }
    // At yaw 0 the A key leads towards smaller x. Without this check a player who stood still
    // would pass the loop above.
    EXPECT_GT(start.x - player->GetTransform().Position().x, 1) << "the player did walk";
}

// A wall across the view between the rig and the player, which opts in to fading.
struct OcclusionTest : RigTest {
    OccluderFade* wall = nullptr;
    MeshRenderer* renderer = nullptr;
    // Held by the test as well as by the renderer, so a test can see whether fading altered the
    // shared material.
    std::shared_ptr<Material> paint = std::make_shared<Material>();

    void SetUp() override {
        // The base comes first: it creates the player and settles the rig whose line of sight the
        // wall is meant to cross.
        RigTest::SetUp();
        Node* node = world.scene.CreateNode("Wall");
        // The rig sits 10.7 back (-z) and 8.3 up from the player at (2, 0, -3).
        node->GetTransform().SetPosition({2, 2, -7});
        renderer = node->AddComponent<MeshRenderer>();
        // With the box centred on its node it covers x -1 to 5 and height 0 to 4. The line from
        // the player up to the rig passes z -7 at a height of about 3.1, inside that range.
        renderer->size = {6, 4, 0.4f};
        paint->colour = {0.6f, 0.6f, 0.7f, 1};
        renderer->material = paint;
        wall = node->AddComponent<OccluderFade>();
        wall->fadedAlpha = 0.3f;
        wall->fadeTime = 0.25f;
    }
};

TEST_F(OcclusionTest, AWallHidingThePlayerFadesAndComesBackWhenItNoLongerHides) {
    world.Frames(1);
    EXPECT_TRUE(wall->IsHiding());
    world.scene.Step(0.1);
    EXPECT_GT(wall->Opacity(), 0.3f) << "the fade takes its time";
    EXPECT_LT(wall->Opacity(), 1.0f);
    // That makes 0.4 s of fading, more than the 0.25 s fadeTime, so the opacity must have arrived
    // at fadedAlpha.
    world.scene.Step(0.3);
    EXPECT_NEAR(wall->Opacity(), 0.3f, 1e-5f);
    EXPECT_NEAR(renderer->ShownMaterial().colour.w, 0.3f, 1e-5f);
    EXPECT_TRUE(renderer->ShownMaterial().IsTransparent());
    EXPECT_EQ(paint->colour.w, 1) << "the shared paint is left as it was";

    // The player walks out from behind it.
    player->GetTransform().SetPosition({9, 0, -3});
    // The rig moves along to x 9, so the whole sight line now runs well beside the wall, which
    // ends at x 5.
    world.Frames(1);
    EXPECT_FALSE(wall->IsHiding());
    world.scene.Step(0.3);
    // An exact comparison: the fade back has to land on 1 itself, since anything below would leave
    // the wall drawn as transparent.
    EXPECT_EQ(wall->Opacity(), 1);
    EXPECT_EQ(renderer->ShownMaterial().colour, paint->colour) << "solid again, in its own colour";
    EXPECT_FALSE(renderer->ShownMaterial().IsTransparent());
}

TEST_F(OcclusionTest, OnlyWhatStandsOnTheLineFades) {
    // The sight line stays at x 2 and runs from z -3 at the player to about z -13.7 at the rig.
    // The rows put the wall on it, beyond either end and to one side.
    struct Case {
        const char* where;
        glm::vec3 position;
        bool hides;
    } cases[] = {
        {"between", {2, 2, -7}, true},
        {"behind the player", {2, 2, 1}, false},
        {"beside the line", {-4, 2, -7}, false},
        {"behind the rig", {2, 2, -16}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        wall->GetTransform().SetPosition(c.position);
        // Hiding is decided afresh in a single frame and does not wait for the fade, so the cases
        // need no pause between them.
        world.Frames(1);
        EXPECT_EQ(wall->IsHiding(), c.hides);
    }
}

TEST_F(OcclusionTest, AWallSwitchedOffWhileFadedComesBackSolid) {
    world.scene.Step(0.5);
    ASSERT_LT(wall->Opacity(), 1);
    wall->GetNode().SetActive(false);
    // Checked without running another frame: switching off must restore the opacity by itself, as
    // a later update cannot be relied on for an inactive node.
    EXPECT_EQ(wall->Opacity(), 1);
    EXPECT_EQ(renderer->ShownMaterial().colour.w, 1);
    // The wall also leaves the scene's set of occluders, which held no other entry.
    EXPECT_EQ(world.scene.Service<OccluderSet>().Count(), 0u);
}

} // namespace
} // namespace mq
