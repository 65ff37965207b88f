/*
 * Checks the rope pieces as a scene uses them: looking up the queue component, loading the
 * settings from a data file, and running body components on characters. The fixture builds a level
 * with a queue, and each added character gets a pile node whose body follows a point on the
 * character's back. Stepping the scene drives both components, and the helper then waits for the
 * lanes so that the next frame finds its results. Tests that need requests still out with the
 * workers step the scene directly instead. Destroyed nodes go at the end of a frame, so these
 * tests step once more before checking what is left.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/library/library.h"
#include "game/rope/point_body.h"
#include "game/rope/point_queue.h"
#include "game/rope/rope_service.h"
#include "rope_test_support.h"

namespace mq {
namespace {

using test::ExpectNear;
using test::FakeTargets;

constexpr float DT = 1.0f / 60;

TEST(PointQueue, AMissingQueueIsReportedAtEveryLookup) {
    LogCapture log;
    Scene scene;
    // The scene has a node but no queue component on it, so the lookup itself must fail.
    scene.CreateNode("level");
    // The second lookup is deliberate: a failed one is not remembered, so the error is logged
    // twice.
    EXPECT_EQ(PointQueue::Instance(), nullptr);
    EXPECT_EQ(PointQueue::Instance(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains("Rope Queue Should be present in the scene"));
}

TEST(PointBodyConfig, LoadsFromItsDataFileWithTheDragCurve) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() /
        ("marquee-rope-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(root / "configs");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the library reads it.
    std::ofstream(root / "configs" / "Pile.json")
        << R"({"ConstApplyCount": 4, "Drag": 0.5, "DragCurve": {"keys": [[0, 1, 0, 0], [1, 0.25, 0, 0]]},
               "OffDistance": 1.5, "Resolution": 12, "Gravity": [0, -2, 0]})";
    {
        // The inner scope ends the library, and the use of its record, before the directory is
        // removed.
        DataLibrary library(root);
        // The name resolves to configs/Pile.json below the library's root. The values checked
        // below are those written to that file.
        const PointBodyConfig& config = library.Record<PointBodyConfig>("$configs/Pile");
        EXPECT_EQ(config.ConstApplyCount, 4);
        EXPECT_FLOAT_EQ(config.Drag, 0.5f);
        EXPECT_FLOAT_EQ(config.DragCurve.Evaluate(0), 1);
        EXPECT_FLOAT_EQ(config.DragCurve.Evaluate(1), 0.25f);
        EXPECT_FLOAT_EQ(config.OffDistance, 1.5f);
        EXPECT_EQ(config.Resolution, 12);
        EXPECT_EQ(config.Gravity, glm::vec3(0, -2, 0));
    }
    std::filesystem::remove_all(root);
}

// A level with the rope queue and characters whose piles have bodies.
class ThreadedPointBody : public testing::Test {
protected:
    Scene scene;
    // Tests that destroy the queue's node must set this to null, because Frames looks through it
    // after every step.
    PointQueue* queue = nullptr;
    PointBodyConfig config;

    void SetUp() override {
        Node* level = scene.CreateNode("level");
        queue = level->CreateChild("ropes")->AddComponent<PointQueue>();
        // Without gravity and with a curve that is 1 everywhere, the rope settles straight up and
        // positions can be compared exactly.
        config.Gravity = {0, 0, 0};
        config.DragCurve = Curve({{0, 1, 0, 0}});
    }

    // The nodes and the body belong to the scene, while the items belong to this struct. The body
    // keeps a pointer to the items, so the struct is kept on the heap, where its address stays
    // put.
    struct Character {
        Node* node;
        Node* back; // the reference point
        PointBody* body;
        FakeTargets items;
    };

    // A character at `position`; its pile's body on a node of its own, where the pile stands on
    // the character's back, as after the inventory moved it out from under the character.
    std::unique_ptr<Character> AddCharacter(glm::vec3 position, int items, bool configured = true) {
        auto c = std::make_unique<Character>();
        c->node = scene.CreateNode("character");
        c->node->GetTransform().SetPosition(position);
        c->back = c->node->CreateChild("back");
        c->back->GetTransform().SetLocalPosition({0, 1, 0});
        c->items = FakeTargets(items, 0.5f);
        Node* pile = scene.CreateNode("pile");
        // The back is one unit above the character, so the pile starts at position + (0, 1, 0),
        // already on its reference point.
        pile->GetTransform().SetPosition(c->back->GetTransform().Position());
        c->body = pile->AddComponent<PointBody>();
        // When not configured, the body keeps its empty settings, which is how the test of missing
        // settings gets its case.
        if (configured) {
            c->body->config = &config;
            c->body->refPoint = c->back;
        }
        c->body->minY = -10;
        c->body->Connect(&c->items);
        return c;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            scene.StepFrame(DT);
            // The queue may have been destroyed, and its lanes may not exist yet, so both are
            // checked before waiting.
            if (RopeQueue* lanes = queue ? queue->Lanes() : nullptr) lanes->WaitForAllLanes();
        }
    }
};

TEST_F(ThreadedPointBody, FollowsItsReferencePointAndLaysTheItemsAlongTheRope) {
    auto c = AddCharacter({2, 0, 3}, 3);
    Frames(1);
    // Called after a first frame so that it replaces the length the rope was loaded with by one
    // that fits the three items.
    c->body->RecalculateLength();
    Frames(300);
    const glm::vec3 base(2, 1, 3);
    ExpectNear(c->body->GetTransform().Position(), base, 1e-5f);
    for (int k = 0; k < 3; ++k)
        ExpectNear(c->items.items[k].position, base + glm::vec3(0, 0.5f * k, 0), 1e-3f);

    c->node->GetTransform().SetPosition({5, 0, 3});
    // No pace has been set in this test, and the base covers the whole distance within these few
    // frames instead of trailing behind.
    Frames(3);
    ExpectNear(c->body->GetTransform().Position(), {5, 1, 3}, 1e-5f);
    ExpectNear(c->items.items[0].position, {5, 1, 3}, 1e-5f);
}

TEST_F(ThreadedPointBody, WithThePlayersPaceTheBaseCatchesUpGradually) {
    // A pace of 2 gives a fraction of 5 * 2 / 60 = 1/6 per frame, so the base covers 1 of the 6
    // units in the single frame after the move.
    scene.Service<RopeService>().SetLeaderSpeed([] { return 2.0f; });
    auto c = AddCharacter({0, 0, 0}, 1);
    Frames(2);
    ExpectNear(c->body->GetTransform().Position(), {0, 1, 0}, 1e-6f); // placed at once on its first frame
    c->node->GetTransform().SetPosition({6, 0, 0});
    Frames(1);
    ExpectNear(c->body->GetTransform().Position(), {6 * 5 * 2 * DT, 1, 0}, 1e-5f);
}

TEST_F(ThreadedPointBody, BodiesShareTheLanesAndLeaveThemWhenDestroyed) {
    auto a = AddCharacter({0, 0, 0}, 2);
    auto b = AddCharacter({3, 0, 0}, 2);
    auto c = AddCharacter({6, 0, 0}, 2);
    Frames(5);
    ASSERT_NE(queue->Lanes(), nullptr);
    // Lanes are given out by lowest count, with ties going to the lower lane, so three bodies land
    // on 0, 1 and 0.
    EXPECT_EQ(a->body->Rope().ThreadID(), 0);
    EXPECT_EQ(b->body->Rope().ThreadID(), 1);
    EXPECT_EQ(c->body->Rope().ThreadID(), 0);
    a->body->GetNode().Destroy();
    c->body->GetNode().Destroy();
    // A plain step, without waiting for the lanes, so the bodies may be destroyed while workers
    // still have their requests.
    scene.StepFrame(DT); // destroyed at the end of the frame, possibly with requests out
    EXPECT_EQ(queue->Lanes()->SubmissionCount(0), 0);
    EXPECT_EQ(queue->Lanes()->SubmissionCount(1), 1);
    // Lane 0 is empty while lane 1 still has a body, so the newcomer takes lane 0.
    auto d = AddCharacter({9, 0, 0}, 2);
    Frames(2);
    EXPECT_EQ(d->body->Rope().ThreadID(), 0);
    EXPECT_GT(b->items.items[1].placed, 0);
}

TEST_F(ThreadedPointBody, PilesOutliveTheQueueSafely) {
    auto a = AddCharacter({0, 0, 0}, 4);
    auto b = AddCharacter({3, 0, 0}, 4);
    Frames(10);
    scene.StepFrame(DT); // requests out with the workers
    queue->GetNode().Destroy();
    queue = nullptr;
    scene.StepFrame(DT); // the queue goes at the end of this frame, after its workers are done
    scene.StepFrame(DT); // a result already back may still be taken
    // Counted once the last finished result has had its chance to be taken. From here on nothing
    // can be simulated, so the count must stand still.
    const int placed = a->items.TotalPlaced();
    for (int i = 0; i < 10; ++i)
        scene.StepFrame(DT);
    EXPECT_EQ(a->items.TotalPlaced(), placed);
    // A body whose queue has gone falls back to having no lane, so its own destructor has no lane
    // to give up later.
    EXPECT_EQ(a->body->Rope().ThreadID(), -1);
    EXPECT_EQ(b->body->Rope().ThreadID(), -1);
    // The bodies go with the scene, after the queue.
}

TEST_F(ThreadedPointBody, MissingSettingsAreReportedAndTheBodyStaysSafe) {
    // Capturing starts before the character is added, so the reports are caught whether they come
    // on creation or in a later frame.
    LogCapture log;
    auto c = AddCharacter({0, 0, 0}, 2, false);
    Frames(5);
    EXPECT_TRUE(log.Contains("has no config")) << log.Text();
    EXPECT_TRUE(log.Contains("has no drag curve")) << log.Text();
    EXPECT_TRUE(log.Contains("has no reference point")) << log.Text();
    // The rope is not loaded without its settings, so the frames have no result to apply and the
    // items stay untouched.
    EXPECT_FALSE(c->body->Rope().IsLoaded());
    EXPECT_EQ(c->items.TotalPlaced(), 0);
}

TEST_F(ThreadedPointBody, WithoutAQueueTheBodyIsNeverSimulated) {
    queue->GetNode().Destroy();
    queue = nullptr;
    // The queue from the setup disappears at the end of this step, before the character is added
    // and the log capture starts.
    scene.StepFrame(DT);
    LogCapture log;
    auto c = AddCharacter({0, 0, 0}, 2);
    Frames(5);
    EXPECT_TRUE(log.Contains("Rope Queue Should be present in the scene"));
    // Loading does not depend on a queue. The body stands its rope up and follows its reference,
    // but no result ever arrives to place items.
    EXPECT_TRUE(c->body->Rope().IsLoaded());
    EXPECT_EQ(c->items.TotalPlaced(), 0);
    ExpectNear(c->body->GetTransform().Position(), {0, 1, 0}, 1e-6f); // it still follows
}

} // namespace
} // namespace mq
