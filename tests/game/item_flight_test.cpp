/*
 * Flies items through a small scene and checks where they are halfway, on landing and afterwards.
 * A test places an item under the level or the turned shelf, starts one of the Send forms (basic,
 * turning, scaling or following) and steps the scene, often HALF the frames first and then the
 * rest. Whatever should disturb a flight, such as a new target, a second Send or a return to the
 * pool, has to come between those two steps. Completions added to the returned tween look at the
 * item at the moment it lands.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/core/pool/object_pool.h"
#include "item_test_kit.h"

using namespace mq;
using mq::testing::FlightFrames;
using mq::testing::FRAME;
using mq::testing::Frames;
using mq::testing::TestItem;
using mq::testing::Walker;

namespace {

// The tests leave the item's flight duration alone and count frames from this value. If the
// default changes, this has to follow, or HALF is no longer the middle of a flight.
constexpr float DURATION = 0.3f; // the default flight
// The division rounds down, so the tests step WHOLE - HALF for the second part. An odd count such
// as 37 then splits into 18 and 19 and loses no frame.
const int HALF = FlightFrames(DURATION) / 2;
const int WHOLE = FlightFrames(DURATION);

// Checks the axes one by one, so a failure shows which of them is off. Points taken in mid-flight
// or from moving targets are given a wider tolerance.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The members are initialised in the order they are declared, and each node needs the one before
// it: the scene, then the level, then the shelf.
struct ItemFlightTest : ::testing::Test {
    Scene scene;
    Node* level = scene.CreateNode("Level");
    // A shelf turned a quarter round and lifted, so local and world flights differ.
    Node* shelf = scene.CreateNode("Shelf", level);

    void SetUp() override {
        shelf->GetTransform().SetPosition({5, 1, 0});
        shelf->GetTransform().SetRotation(EulerToQuat({0, 90, 0}));
    }

    // Makes a new item at its parent's origin. The default of two half turns is one full turn, so
    // an undisturbed spin ends at the rotation it began with.
    TestItem* MakeItem(Node* parent, int spinCount = 2) {
        auto* item = scene.CreateNode("Item", parent)->AddComponent<TestItem>();
        item->config.PoolName = "TestItem";
        item->config.SpinCount = spinCount;
        return item;
    }
    TweenSystem& Tweens() { return scene.Service<TweenSystem>(); }
    // Reads the position in the space the flight was given, so it can be compared directly with
    // the end point passed to Send.
    glm::vec3 Place(const Item& item, bool local) const {
        const Transform& t = item.GetTransform();
        return local ? t.LocalPosition() : t.Position();
    }
};

} // namespace

TEST_F(ItemFlightTest, HopsOverTheStraightPathAndLandsStill) {
    for (bool local : {false, true}) {
        SCOPED_TRACE(local ? "local" : "world");
        TestItem* item = MakeItem(shelf);
        item->config.Jumper.Power = 1.5f;
        // The item sits at the shelf's origin, so the world flight starts at (5, 1, 0) and the
        // local one at (0, 0, 0). The same end numbers mean a different point in each space.
        const glm::vec3 start = Place(*item, local), end{1, 0, 2};

        Tween hop = item->Send(end, local);
        EXPECT_TRUE(item->IsBeingSent());
        EXPECT_EQ(hop, item->CurrentFlight());
        Frames(scene, HALF);
        // In the world case the middle of the straight path is (3, 0.5, 1), so the hop's top is at
        // (3, 2, 1). In the local case they are (0.5, 0, 1) and (0.5, 1.5, 1).
        glm::vec3 straight = (start + end) * 0.5f;
        ExpectNear(Place(*item, local), straight + glm::vec3(0, 1.5f, 0), 1e-3f);
        EXPECT_TRUE(item->IsBeingSent());

        Frames(scene, WHOLE - HALF);
        ExpectNear(Place(*item, local), end);
        EXPECT_FALSE(item->IsBeingSent());
        EXPECT_FALSE(Tweens().IsTweening(item->GetNode())) << "landing stops every tween on the item";
    }
}

TEST_F(ItemFlightTest, SpinMakesHalfTurnsAboutTheLocalZAxis) {
    struct Case {
        int spinCount;
        float midDegrees, endDegrees;
    };
    // Each count adds 180 degrees, with half of the total done by mid-flight, and 0 and -1 do not
    // spin. An end of 360 looks like no spin, and 540 looks like 180, so only the halfway check
    // tells those apart.
    const Case cases[] = {{0, 0, 0}, {-1, 0, 0}, {1, 90, 180}, {2, 180, 360}, {3, 270, 540}};
    for (const Case& c : cases) {
        SCOPED_TRACE("SpinCount " + std::to_string(c.spinCount));
        TestItem* item = MakeItem(level, c.spinCount);
        const glm::quat start = EulerToQuat({0, 90, 0});
        item->GetTransform().SetLocalRotation(start);
        auto turned = [&](float degrees) {
            // The turn is multiplied on the right of the start rotation, which makes it a turn
            // about the item's own z axis. In the other order it would go about the parent's axis.
            return start * glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
        };

        item->Send({0, 0, 3}, false);
        Frames(scene, HALF);
        EXPECT_LT(AngleBetween(item->GetTransform().LocalRotation(), turned(c.midDegrees)), 0.5f);
        Frames(scene, WHOLE - HALF);
        EXPECT_LT(AngleBetween(item->GetTransform().LocalRotation(), turned(c.endDegrees)), 0.01f)
            << "the spin ends with the hop, all its turns made";
    }
}

TEST_F(ItemFlightTest, MovingTheTargetHalfwayLandsExactlyOnTheNewPoint) {
    enum class Form { Basic, Turning, Scaling };
    struct Case {
        const char* name;
        Form form;
        bool local;
    };
    const Case cases[] = {{"basic world", Form::Basic, false},     {"basic local", Form::Basic, true},
                          {"turning world", Form::Turning, false}, {"turning local", Form::Turning, true},
                          {"scaling world", Form::Scaling, false}, {"scaling local", Form::Scaling, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestItem* item = MakeItem(shelf);
        const glm::vec3 end{2, 0, -1}, euler{0, 45, 0};
        switch (c.form) {
        case Form::Basic:
            item->Send(end, c.local);
            break;
        case Form::Turning:
            item->Send(end, euler, c.local);
            break;
        case Form::Scaling:
            item->Send(end, 0.5f, Ease::InQuad, c.local);
            break;
        }
        Frames(scene, HALF);
        // The flight reads these two fields as it goes, so a change halfway moves its end: from
        // (2, 0, -1) to (3, 0, -1), and from a yaw of 45 to 75 degrees.
        item->TargetPosition += glm::vec3(1, 0, 0);
        item->TargetEuler += glm::vec3(0, 30, 0);
        Frames(scene, WHOLE - HALF);

        ExpectNear(Place(*item, c.local), end + glm::vec3(1, 0, 0));
        // Only the turning form is given a rotation to land on, so the angle is compared for that
        // form alone.
        if (c.form == Form::Turning) {
            const Transform& t = item->GetTransform();
            // The angle has to be read in the flight's own space: under the shelf's quarter turn,
            // a local yaw of 75 degrees is 165 in the world.
            glm::quat landed = c.local ? t.LocalRotation() : t.Rotation();
            EXPECT_LT(AngleBetween(landed, EulerToQuat({0, 75, 0})), 0.01f);
        }
    }
}

TEST_F(ItemFlightTest, ASecondFlightCancelsTheFirstWithoutItsCompletions) {
    TestItem* item = MakeItem(level);
    int firstDone = 0, firstUpdates = 0, secondDone = 0;
    item->Send({4, 0, 0}, false).OnComplete([&] { ++firstDone; }).OnUpdate([&] { ++firstUpdates; });
    Frames(scene, HALF);
    const int updatesBefore = firstUpdates;
    // Taken before the second Send. The new spin starts from this rotation and makes one full
    // turn, so it has to end here again.
    const glm::quat spunSoFar = item->GetTransform().LocalRotation();
    item->Send({0, 0, -4}, false).OnComplete([&] { ++secondDone; });

    // Past the end the first flight would have had: nothing of it is left.
    Frames(scene, WHOLE - HALF + 2);
    // The first flight would have landed two frames ago. The second has flown just WHOLE - HALF +
    // 2 frames of its own and is still in the air.
    EXPECT_EQ(firstUpdates, updatesBefore);
    EXPECT_EQ(firstDone, 0);
    EXPECT_TRUE(item->IsBeingSent()) << "only the second flight's own landing clears the flag";

    // This runs past the second landing, so the count of 1 below also shows that its completion is
    // not repeated in the spare frames.
    Frames(scene, WHOLE);
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(secondDone, 1);
    EXPECT_FALSE(item->IsBeingSent());
    ExpectNear(item->GetTransform().Position(), {0, 0, -4});
    EXPECT_LT(AngleBetween(item->GetTransform().LocalRotation(), spunSoFar), 0.01f)
        << "the second spin turns whole from where the first was cut off";
}

TEST_F(ItemFlightTest, CallerCompletionsRunAfterTheFlightsOwnInTheOrderAdded) {
    // The state is noted inside each callback, because after the frame it could already be
    // different from what the callback saw.
    struct Seen {
        std::string who;
        bool sent, tweening;
    };
    for (bool scaling : {false, true}) {
        SCOPED_TRACE(scaling ? "scaling flight" : "basic flight");
        TestItem* item = MakeItem(level);
        std::vector<Seen> seen;
        auto look = [&](const char* who) {
            // The name is copied into the callback, since the parameter of look is gone by the
            // time the flight lands. The item and the list are held by reference and have to last
            // until then.
            return [&, who] {
                seen.push_back({who, item->IsBeingSent(), Tweens().IsTweening(item->GetNode())});
            };
        };
        Tween hop = scaling ? item->Send({1, 0, 1}, 0.5f, Ease::Linear, false) : item->Send({1, 0, 1}, false);
        // These join the flight's own completion, which has already cleared the sent flag by the
        // time they run.
        hop.OnComplete(look("first")).OnComplete(look("second"));
        Frames(scene, WHOLE);

        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].who, "first");
        EXPECT_EQ(seen[1].who, "second");
        for (const Seen& s : seen) {
            EXPECT_FALSE(s.sent);
            // The basic flight stops everything on landing; the scaling one leaves its spin and
            // scale to finish.
            EXPECT_EQ(s.tweening, scaling);
        }
        // Two more frames let the scaling flight's spin and scale run out, so that neither form
        // leaves a tween behind.
        Frames(scene, 2);
        EXPECT_FALSE(Tweens().IsTweening(item->GetNode()));
    }
}

TEST_F(ItemFlightTest, ScalingFlightsScaleOnlyWhenTheAmountIsNotOne) {
    struct Case {
        float amount;
        size_t tweens; // hop and spin, plus the scale
    };
    // 1.0000001f is the next float above 1 and must still count as no scaling, so an exact
    // comparison with 1 would not do. An amount of 0 is a real scale and gets its tween.
    const Case cases[] = {{1.0f, 2}, {1.0000001f, 2}, {0.7f, 3}, {0.0f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.amount));
        TestItem* item = MakeItem(level);
        // The items of earlier cases share the same tween system, so the test counts the tweens
        // this Send adds and not the total.
        const size_t before = Tweens().ActiveCount();
        item->Send({0, 0, 2}, c.amount, Ease::InExpo, false);
        EXPECT_EQ(Tweens().ActiveCount() - before, c.tweens);
        // Steps one frame at a time, so that a scale which changes and comes back during the
        // flight is noticed too. The extra frame lets the scale finish after the hop.
        for (int i = 0; i < WHOLE + 1; ++i) {
            scene.StepFrame(FRAME);
            if (c.tweens == 2) {
                ASSERT_EQ(item->GetTransform().LocalScale(), glm::vec3(1));
            }
        }
        ExpectNear(item->GetTransform().LocalScale(), glm::vec3(c.tweens == 2 ? 1.0f : c.amount));
    }
}

TEST_F(ItemFlightTest, AShrunkItemComesBackFromThePoolFullSize) {
    auto* pool = scene.CreateNode("Pool")->AddComponent<ObjectPool>();
    // The pool has to be ready before the first SpawnObject, which is a static call and is not
    // told which pool to use.
    pool->SetUp();
    Node templ("Template");
    auto* model = templ.AddComponent<TestItem>();
    model->config.PoolName = "Shrinking";

    TestItem* item = ObjectPool::SpawnObject(*model, level);
    item->Send({0, 0, 1}, 0.0f, Ease::InExpo, false);
    Frames(scene, WHOLE + 1);
    EXPECT_EQ(item->GetTransform().LocalScale(), glm::vec3(0));
    ObjectPool::ReturnInPool(*item);

    TestItem* again = ObjectPool::SpawnObject(*model, level);
    // The same object has to come back. A newly made item would be full size anyway, and the scale
    // check below would then prove nothing.
    EXPECT_EQ(again, item);
    EXPECT_EQ(again->GetTransform().LocalScale(), glm::vec3(1));
    EXPECT_TRUE(again->GetNode().IsActiveInHierarchy());
    EXPECT_FALSE(again->IsBeingSent());
}

TEST_F(ItemFlightTest, ScalingFlightOntoATransformLandsWhereverTheTargetWent) {
    for (bool local : {false, true}) {
        SCOPED_TRACE(local ? "local" : "world");
        Node* player = scene.CreateNode("Player", level);
        player->GetTransform().SetPosition({-2, 1, 0});
        // At 3 units a second the player covers about 0.9 along z in the 0.3 seconds of flight,
        // which is why the check below asks for more than 0.8.
        player->AddComponent<Walker>()->velocity = {0, 0, 3};
        // The item hangs on the turned shelf and the player does not, so the local flight has to
        // bring the target into the shelf's space. Both are compared in the world.
        TestItem* item = MakeItem(shelf);

        glm::vec3 seenAtLanding{0}, targetAtLanding{0};
        // Both places are noted at the moment of landing, because the player goes on walking
        // afterwards.
        item->Send(player->GetTransform(), 0.0f, Ease::InQuad, local).OnComplete([&] {
            seenAtLanding = item->GetTransform().Position();
            targetAtLanding = player->GetTransform().Position();
        });
        Frames(scene, WHOLE);
        ExpectNear(seenAtLanding, targetAtLanding, 1e-4f);
        EXPECT_GT(targetAtLanding.z, 0.8f) << "the target really moved";
        player->Destroy();
    }
}

TEST_F(ItemFlightTest, AFlightKeepsTheLastPointSeenOfADestroyedTarget) {
    for (bool following : {false, true}) {
        SCOPED_TRACE(following ? "following flight" : "scaling flight");
        Node* customer = scene.CreateNode("Customer", level);
        customer->AddComponent<Walker>()->velocity = {3, 0, 0};
        TestItem* item = MakeItem(level);
        if (following)
            item->Send(customer->GetTransform(), false, false);
        else
            item->Send(customer->GetTransform(), 1.0f, Ease::Linear, false);
        Frames(scene, HALF);
        // Read before Destroy, because the node does not outlast the next frame. Half a flight at
        // 3 units a second puts the customer near x = 0.45.
        const glm::vec3 lastSeen = customer->GetTransform().Position();
        customer->Destroy(); // it stops walking at once and is gone at the end of the frame
        // More frames than the flight has left, so losing the target must neither cancel the
        // flight nor keep it in the air.
        Frames(scene, WHOLE);
        ExpectNear(item->GetTransform().Position(), lastSeen, 1e-4f);
        EXPECT_FALSE(item->IsBeingSent());
    }
}

TEST_F(ItemFlightTest, FollowingFlightLandsOnAMovingTarget) {
    struct Case {
        const char* name;
        bool rotate, local;
    };
    const Case cases[] = {
        {"spinning, world", false, false}, {"turning, world", true, false}, {"turning, local", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In local flights the target shares the item's parent, as a hand point does.
        Node* customer = scene.CreateNode("Customer", c.local ? shelf : level);
        customer->GetTransform().SetLocalPosition({3, 0, 1});
        auto* walker = customer->AddComponent<Walker>();
        walker->velocity = {0, 0, 2};
        walker->spin = {0, 90, 0};
        TestItem* item = MakeItem(c.local ? shelf : level);
        const glm::quat start = item->GetTransform().LocalRotation();

        // The main checks sit inside the completion and would pass unseen if it never ran, so this
        // flag proves that it did.
        bool landed = false;
        glm::quat midFlight{1, 0, 0, 0};
        Tween hop = item->Send(customer->GetTransform(), c.rotate, c.local);
        hop.OnComplete([&] {
            landed = true;
            ExpectNear(item->GetTransform().Position(), customer->GetTransform().Position(), 1e-4f);
            if (c.rotate) {
                // Compared in the world even for the local flight, where item and target share a
                // parent.
                EXPECT_LT(AngleBetween(item->GetTransform().Rotation(), customer->GetTransform().Rotation()),
                          0.05f);
            }
        });
        Frames(scene, HALF);
        midFlight = item->GetTransform().LocalRotation();
        Frames(scene, WHOLE - HALF);
        EXPECT_TRUE(landed);
        if (!c.rotate) {
            // Two half turns are 180 degrees at mid-flight, the largest angle there can be between
            // two rotations. The limit of 150 leaves room for the frame steps.
            EXPECT_GT(AngleBetween(midFlight, start), 150.0f) << "without turning the item spins";
        }
        customer->Destroy();
    }
}

TEST_F(ItemFlightTest, AnItemTakenBackMidFlightStopsThere) {
    auto* pool = scene.CreateNode("Pool")->AddComponent<ObjectPool>();
    pool->SetUp();
    Node templ("Template");
    auto* model = templ.AddComponent<TestItem>();
    model->config.PoolName = "Returned";
    TestItem* item = ObjectPool::SpawnObject(*model, level);

    int done = 0;
    item->Send({0, 0, 5}, false).OnComplete([&] { ++done; });
    Frames(scene, HALF);
    ObjectPool::ReturnInPool(*item);
    // Read after the return, so the check below asks whether anything still moves the item,
    // whatever the pool itself did to its place.
    const glm::vec3 stopped = item->GetTransform().Position();
    // A whole flight's worth of frames goes past the time of the landing, so a tween that was
    // still alive would have run its completion.
    Frames(scene, WHOLE);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(item->IsBeingSent());
    EXPECT_EQ(item->GetTransform().Position(), stopped);
    EXPECT_FALSE(Tweens().IsTweening(item->GetNode()));
}

TEST_F(ItemFlightTest, AnItemOutsideARunningSceneRefusesToFly) {
    LogCapture log;
    // A node made on its own belongs to no scene, so there is no tween system to carry the flight.
    Node templ("Loose");
    auto* item = templ.AddComponent<TestItem>();
    // A refused Send returns a tween that tests as false, which lets the caller see that nothing
    // was started.
    EXPECT_FALSE(item->Send({1, 1, 1}, false));
    EXPECT_FALSE(item->IsBeingSent());
    EXPECT_TRUE(log.Contains("Item Loose is not in a running scene and cannot fly"));
}
