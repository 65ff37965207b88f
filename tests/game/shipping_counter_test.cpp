// The packing counter on the cinema level: a standing player's pace, the box's cycle, the box
// item on the output pile, a full output pile, the packer from level 2 and a box saved full.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/game/shipping_test_kit.h"

namespace mq::test {
namespace {

// Plays the cinema level's packing counter in simulated time and measures when things happen.
// SetUp loads the level; each test then calls Build, which raises the counter, waits for the first
// box and only then subscribes to the box and the output pile, so packed and boxed hold scene
// times from that point on. A test puts discs on the input pile, brings the player or the packer
// to work, steps the scene, and compares gaps between those times or the state of the piles.
struct ShippingCounterTest : ::testing::Test {
    DataLibrary data{DataLibrary::DefaultRoot()};
    PrefStore prefs = PrefStore::OpenInMemory();
    LogCapture log;
    // Declared after data and prefs, so the level is destroyed before the two objects it was built
    // from.
    std::unique_ptr<ShippingRun> run;
    std::vector<double> packed; // when each disc went into the box
    std::vector<double> boxed;  // when each box item reached the output pile

    void SetUp() override {
        run = std::make_unique<ShippingRun>(data, prefs);
        ASSERT_NE(run->counter, nullptr);
        run->scene->Step(1.5);
    }
    void Build() {
        run->BuildCounter();
        // Pop-up (0.4 s) and opening (0.5 s) take 0.9 s, so the box can take discs by now and
        // nothing from its arrival gets into the lists.
        run->scene->Step(1.0); // the first box pops up and opens
        Listen();
    }
    void Listen() {
        ShippingCounter* c = run->counter;
        c->shippingBox->onStackChange.Subscribe([this, c] {
            // The box also changes when its discs leave it as a box item; skipping the empty state
            // keeps that from counting as a disc.
            if (!c->shippingBox->IsEmpty()) packed.push_back(run->scene->Time());
        });
        // Records any change of the pile, removals and PutBoxes included, so boxed means "a box
        // came out" only where the test itself leaves the pile alone.
        c->OutputStack->onStackChange.Subscribe([this] { boxed.push_back(run->scene->Time()); });
    }
    ShippingBox& Box() const { return *run->counter->shippingBox; }
};

TEST_F(ShippingCounterTest, AStandingPlayerPacksFourDiscsAndTheBoxComesOutOnTheOutputPile) {
    Build();
    ShippingCounter& c = *run->counter;
    EXPECT_TRUE(c.IsBuilt());
    EXPECT_FLOAT_EQ(c.PackagingTime(), 1.0f);
    ASSERT_EQ(Box().StackLimit.Value(), 4);
    ASSERT_TRUE(Box().ReadyToStack());
    // One disc more than the box holds, so the one left over shows that packing stopped at four.
    run->PutDiscs(5);
    run->StandAt(c.trigger->GetNode(), 0.05f);
    // Three gaps of 1.1 s plus 0.9 s put the box out about 4.2 s after the first disc; the rest of
    // the six seconds is too short for the next box to get ready.
    run->scene->Step(6.0);
    ASSERT_GE(packed.size(), 4u);
    for (size_t i = 1; i < 4; ++i)
        EXPECT_NEAR(packed[i] - packed[i - 1], 1.1, 0.02) << "disc " << i;
    ASSERT_EQ(boxed.size(), 1u);
    EXPECT_NEAR(boxed[0] - packed[3], 0.9, 0.05) << "0.4 s full, then 0.5 s closing";
    ASSERT_EQ(c.OutputStack->ItemCount(), 1);
    EXPECT_EQ(c.OutputStack->Items()[0]->ItemVersion(), ItemVersion::Box);
    EXPECT_EQ(c.InputStack->ItemCount(), 1) << "four of five discs went into the box";
    EXPECT_FALSE(c.IsInteracting());
    EXPECT_LT(run->scene->Time() - boxed[0], 1.9) << "the next box is not ready yet";
}

TEST_F(ShippingCounterTest, TheNextBoxIsReadyAboutTwoSecondsAfterTheLastOneCameOut) {
    Build();
    ShippingCounter& c = *run->counter;
    run->PutDiscs(4);
    run->StandAt(c.trigger->GetNode(), 0.05f);
    double ready = 0;
    for (int frame = 0; frame < 120 * 10 && ready == 0; ++frame) {
        run->scene->StepFrame(FILM_STEP);
        // The first box was ready too before it was filled, so readiness counts only after a box
        // has come out.
        if (!boxed.empty() && Box().ReadyToStack()) ready = run->scene->Time();
    }
    ASSERT_EQ(boxed.size(), 1u);
    EXPECT_NEAR(ready - boxed[0], 1.9, 0.05) << "1 s pause, 0.4 s pop-up, 0.5 s opening";
    EXPECT_TRUE(Box().IsEmpty());
    EXPECT_FLOAT_EQ(Box().GetTransform().LocalScale().x, 1.0f);
}

TEST_F(ShippingCounterTest, AnEmptyInputShowsNoMoreDiscsAndTheFirstDiscClearsIt) {
    Build();
    ShippingCounter& c = *run->counter;
    MoodController& mood = *c.moodController;
    ASSERT_NE(mood.Visualizer(), nullptr);
    EXPECT_EQ(mood.Mood(), MoodType::NoMoreDiscs);
    EXPECT_TRUE(mood.Visualizer()->GetNode().IsActiveSelf());
    run->PutDiscs(1);
    // No step runs after PutDiscs, so the mood has to change together with the pile, not on a
    // later frame.
    EXPECT_EQ(mood.Mood(), MoodType::None);
    EXPECT_FALSE(mood.Visualizer()->GetNode().IsActiveSelf());
    run->StandAt(c.trigger->GetNode());
    run->scene->Step(0.5);
    EXPECT_EQ(mood.Mood(), MoodType::NoMoreDiscs) << "the disc went into the box";
}

TEST_F(ShippingCounterTest, PackingStopsWhileTheOutputPileIsFullAndGoesOnOnceABoxIsTaken) {
    Build();
    ShippingCounter& c = *run->counter;
    const int limit = c.OutputStack->StackLimit.Value();
    ASSERT_GT(limit, 0);
    run->PutBoxes(limit);
    run->PutDiscs(4);
    packed.clear();
    run->StandAt(c.trigger->GetNode());
    run->scene->Step(3.0);
    EXPECT_TRUE(packed.empty()) << "no room for another box";
    EXPECT_EQ(c.InputStack->ItemCount(), 4);
    EXPECT_EQ(c.OutputStack->ItemCount(), limit);
    c.OutputStack->RemoveObject();
    // The player has not left the trigger, so packing must resume without a new entry. Four discs
    // and the closing need about 4.2 s of these six.
    run->scene->Step(6.0);
    EXPECT_EQ(c.InputStack->ItemCount(), 0);
    EXPECT_EQ(c.OutputStack->ItemCount(), limit) << "the packed box took the freed place";
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

TEST_F(ShippingCounterTest, WalkingOffStopsPackingAndTheBoxKeepsItsDiscs) {
    Build();
    ShippingCounter& c = *run->counter;
    run->PutDiscs(4);
    run->StandAt(c.trigger->GetNode(), 0.05f);
    run->scene->Step(1.5);
    run->StandAside();
    const int inBox = Box().ItemCount();
    // The first disc goes in soon after the player arrives and the second 1.1 s later; the third
    // would need 2.2 s, and only 1.55 s have passed.
    EXPECT_EQ(inBox, 2);
    EXPECT_FALSE(c.IsInteracting());
    EXPECT_FALSE(run->player->InteractionDisplay->IsShown());
    run->scene->Step(3.0);
    EXPECT_EQ(Box().ItemCount(), inBox);
    // Two discs of four give 0.5, unchanged after three seconds with nobody there.
    EXPECT_NEAR(c.NormalizedProgress(), 0.5f, 1e-6f);
}

TEST_F(ShippingCounterTest, FromLevelTwoThePackerWorksAloneAtPackagingTimePlusItsDelay) {
    Build();
    ShippingCounter& c = *run->counter;
    c.upgradeObject->ForceUpgrade();
    ASSERT_EQ(c.Level(), 2);
    EXPECT_TRUE(c.Staff()->IsOn());
    EXPECT_FALSE(c.trigger->GetNode().IsActiveSelf());
    packed.clear();
    // Three discs leave a box of four unfilled, so no closing or new box stretches the gaps
    // measured below.
    run->PutDiscs(3);
    run->scene->Step(6.0);
    ASSERT_EQ(packed.size(), 3u);
    const double pace = c.PackagingTime() + c.InteractionDelay();
    EXPECT_NEAR(packed[1] - packed[0], pace, 0.02);
    EXPECT_NEAR(packed[2] - packed[1], pace, 0.02);
}

TEST_F(ShippingCounterTest, ABoxSavedFullLoadsOpenThenClosesAndComesOutOnTheOutputPile) {
    Build();
    ShippingCounter& c = *run->counter;
    run->PutDiscs(4);
    run->StandAt(c.trigger->GetNode(), 0.05f);
    run->scene->Step(3.4); // the fourth disc has just gone in
    ASSERT_EQ(Box().ItemCount(), 4);
    ASSERT_TRUE(GameManager::Instance()->Save());
    // Both levels go through singletons such as GameManager::Instance(), so the old one ends
    // before the next is built. From here on c refers to nothing, and the lists get no times from
    // the new level.
    run.reset();
    ShippingRun again(data, prefs);
    ShippingCounter& loaded = *again.counter;
    ASSERT_TRUE(loaded.IsBuilt());
    EXPECT_TRUE(loaded.shippingBox->IsOpen());
    EXPECT_EQ(loaded.shippingBox->ItemCount(), 4);
    loaded.shippingBox->Each([](Item& disc) { EXPECT_FLOAT_EQ(disc.GetTransform().LocalScale().x, 0.6f); });
    again.scene->Step(1.2);
    EXPECT_EQ(loaded.OutputStack->ItemCount(), 1);
    EXPECT_TRUE(loaded.shippingBox->IsEmpty());
    // In all 3.2 s since loading: 0.9 s until the box comes out and 1.9 s until the next is ready
    // make 2.8 s.
    again.scene->Step(2.0);
    EXPECT_TRUE(loaded.shippingBox->ReadyToStack());
    EXPECT_EQ(loaded.OutputStack->ItemCount(), 1) << "shipped once";
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

} // namespace
} // namespace mq::test
