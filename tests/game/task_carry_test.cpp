/*
 * Drives workers through a chore that moves discs from one pile to another, from its priority to
 * taking a load and delivering it. The fixture places both piles and links them to the task but
 * leaves the task inactive, so that a test can fill piles and hands before ActivateTask offers the
 * chore. Later tests remove or empty a pile while the worker is walking and check where the discs
 * end up.
 */
#include "task_test_kit.h"

namespace mq {
namespace {

using test::PileToPileTask;
using test::TaskWorld;

// A source of discs at (6, 0, 0), an empty destination for 8 at (-6, 0, 4), the chore between them.
struct CarryTaskTest : ::testing::Test {
    TaskWorld world;
    ItemStack* source = nullptr;
    ItemStack* destination = nullptr;
    PileToPileTask* task = nullptr;

    void SetUp() override {
        source = world.MakePile(world.discPile, "Source", {6, 0, 0});
        destination = world.MakePile(world.discPile, "Destination", {-6, 0, 4});
        task = world.MakeTask<PileToPileTask>("Chore");
        task->from = source;
        task->to = destination;
    }
    void Discs(ItemStack& pile, int count) {
        for (int i = 0; i < count; ++i)
            pile.CreateObject(world.kit.Template(ItemVersion::MovieDisc), nullptr, false);
    }
};

// Priority = AdditionalPriority (-2) + free places × 1 + (20 once taken, else
// max(0, min(capacity 4, free places) − source count) × −2); −1 without a source.
TEST_F(CarryTaskTest, PriorityWeighsTheDestinationsRoomAgainstWhatTheSourceLacks) {
    struct Case {
        int sourceDiscs, destinationDiscs;
        bool taken;
        int expected;
    };
    // First case: 8 - 2 = 6 places are free and the load of 4 lacks 3 discs, so -2 + 6 - 3 × 2 =
    // -2. Once taken, the 20 replaces the shortage: -2 + 6 + 20 = 24. With 6 discs at each pile
    // only 2 places are free and there is no shortage, which gives 0.
    const Case cases[] = {{1, 2, false, -2}, {4, 2, false, 4}, {0, 2, false, -4},
                          {1, 2, true, 24},  {6, 6, false, 0}, {6, 8, false, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.sourceDiscs << " at the source, " << c.destinationDiscs << " at the destination");
        source->ResetStack();
        destination->ResetStack();
        Discs(*source, c.sourceDiscs);
        Discs(*destination, c.destinationDiscs);
        task->DisableTask();
        task->ActivateTask();
        // Set after the activation, so that whatever the activation does to the flag cannot change
        // the case.
        task->HasTaken = c.taken;
        EXPECT_EQ(task->Priority(), c.expected);
    }
    task->from = nullptr;
    task->DisableTask();
    task->ActivateTask();
    EXPECT_EQ(task->Priority(), -1);
}

TEST_F(CarryTaskTest, AWorkerCarriesLoadsUntilTheDestinationIsFull) {
    // The source gets 12 discs, more than the 8 the destination holds, so 4 are left over and the
    // chore has to end because the destination is full, not because the discs ran out. The limit
    // goes up first because the pile is made for 8.
    Discs(*source, 8);
    source->StackLimit = test::Limits({20});
    Discs(*source, 4);
    task->ActivateTask();
    AICharacter* worker = world.MakeWorker();
    ASSERT_TRUE(world.RunUntil(60, [&] { return !destination->HasSpace(); }));
    EXPECT_EQ(destination->ItemCount(), 8);
    EXPECT_EQ(source->ItemCount(), 4);
    world.Seconds(1);
    EXPECT_EQ(worker->CurrentTask(), nullptr) << "a full destination ends the chore";
    EXPECT_TRUE(worker->Inventory->IsEmpty());
    EXPECT_LE(task->Priority(), 0);
}

// Taking empties the source, which would make the chore look less worth doing with every
// item taken; the worker finishes its load and delivers it.
TEST(CarryTaskTaking, AWorkerEmptyingTheSourceFinishesItsLoadAndDeliversIt) {
    TaskWorld world(5);
    ItemStack* source = world.MakePile(world.discPile, "Source", {6, 0, 0});
    ItemStack* destination = world.MakePile(world.discPile, "Destination", {-6, 0, 4});
    auto* task = world.MakeTask<PileToPileTask>("Chore");
    task->from = source;
    task->to = destination;
    for (int i = 0; i < 6; ++i)
        source->CreateObject(world.kit.Template(ItemVersion::MovieDisc), nullptr, false);
    // The worker should take 5 of the 6 discs. With 1 left and 8 places free, the untaken formula
    // would give -2 + 8 - (5 - 1) × 2 = -2, so the taken bonus has to keep the chore worthwhile.
    // After the delivery 3 places are free and 2 discs are lacking: -2 + 3 - 4 = -3, and the last
    // disc stays behind.
    task->ActivateTask();
    AICharacter* worker = world.MakeWorker();
    ASSERT_TRUE(world.RunUntil(60, [&] { return destination->ItemCount() == 5; }))
        << destination->ItemCount() << " delivered, " << worker->Inventory->ItemCount() << " in hand";
    world.Seconds(1);
    EXPECT_TRUE(worker->Inventory->IsEmpty());
    EXPECT_EQ(source->ItemCount(), 1);
}

TEST_F(CarryTaskTest, ADestinationThatGoesAwayMidWalkLeavesTheLoadInTheWorkersHands) {
    Discs(*source, 6);
    task->ActivateTask();
    AICharacter* worker = world.MakeWorker();
    // HasTaken marks the end of loading, so the full load of 4 is in hand and 2 of the 6 discs
    // remain at the source.
    ASSERT_TRUE(world.RunUntil(20, [&] { return task->HasTaken; }));
    ASSERT_EQ(worker->Inventory->ItemCount(), 4);
    world.Seconds(0.5f); // on its way
    destination->GetNode().Destroy();
    world.Seconds(3);
    EXPECT_EQ(worker->CurrentTask(), nullptr);
    EXPECT_EQ(worker->Inventory->ItemCount(), 4) << "nothing dropped";
    EXPECT_EQ(source->ItemCount(), 2);
    for (const Ref<Item>& disc : source->Items())
        EXPECT_TRUE(disc);
    EXPECT_EQ(world.bin->received, 0);
}

TEST_F(CarryTaskTest, ASourceThatGoesAwayBeforeTheWorkerArrivesEndsTheChoreEmptyHanded) {
    Discs(*source, 6);
    task->ActivateTask();
    AICharacter* worker = world.MakeWorker({-4, 0, 0});
    // A worker first asks for a task after one second, so at 1.5 seconds it has walked for about
    // half a second of the 10 units to the source.
    world.Seconds(1.5f);
    ASSERT_EQ(worker->CurrentTask(), task);
    source->GetNode().Destroy();
    world.Seconds(4);
    EXPECT_EQ(worker->CurrentTask(), nullptr);
    EXPECT_TRUE(worker->Inventory->IsEmpty());
    EXPECT_TRUE(worker->IsAsleep());
}

TEST_F(CarryTaskTest, AWorkerCarryingColaDumpsItInTheBinFirst) {
    Discs(*source, 6);
    AICharacter* worker = world.MakeWorker();
    // The cola is in hand before the chore is activated, so the worker's first decision already
    // has to deal with it.
    world.Fill(*worker->Inventory, ItemVersion::Cola, 2);
    task->ActivateTask();
    ASSERT_TRUE(world.RunUntil(20, [&] { return world.bin->received == 2; }));
    ASSERT_TRUE(world.RunUntil(20, [&] { return destination->ItemCount() == 4; }));
    EXPECT_EQ(worker->Inventory->Version(), ItemVersion::MovieDisc);
}

TEST_F(CarryTaskTest, AWorkerArrivingAtAnEmptySourceTakesNothingAndEnds) {
    Discs(*source, 6);
    task->ActivateTask();
    AICharacter* worker = world.MakeWorker({-4, 0, 0});
    world.Seconds(1.2f);
    ASSERT_EQ(worker->CurrentTask(), task);
    // The pile itself stays in place, unlike in the test above, so the worker can still arrive and
    // find no discs.
    source->ResetStack(); // the player was quicker
    ASSERT_TRUE(world.RunUntil(10, [&] { return worker->CurrentTask() == nullptr; }));
    EXPECT_TRUE(worker->Inventory->IsEmpty());
}

} // namespace
} // namespace mq
