/*
 * Tests the loops that move items between a pile and an inventory one step at a time. Pile() and
 * Carrier() build the two sides, Start() runs a loop on the world's runner, and the times of each
 * pile change and of completion are noted relative to that start. The tests then compare these
 * times with steps of 0.1 s, and also cover loops that end at once, keep polling, or lose their
 * inventory.
 */
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/stack_test_kit.h"

namespace mq {
namespace {

using test::FRAME;
using test::Limits;
using test::StackWorld;

// The paced loops run on a component of the caller's; times are noted from the start.
struct LoopTest : ::testing::Test {
    StorageStackConfig config;
    StackWorld world;
    double start = 0;
    std::vector<double> moves; // when the pile's contents changed
    // Stays at -1 until the callback runs, so a loop that never completes can be told from one
    // that completes at 0.
    double completedAt = -1;
    RoutineHandle handle;

    ItemStack* Pile(int limit, ItemVersion kind, int count) {
        config.Version = kind;
        config.StackLimit = Limits({limit});
        ItemStack* pile = world.MakePile(config, "Pile", {2, 0, 0});
        for (int i = 0; i < count; ++i)
            pile->CreateObject(world.kit.Template(kind), nullptr, false);
        // Subscribed after the pile is stocked, so the list holds only what the loop moves.
        pile->onStackChange.Subscribe([this] { moves.push_back(world.scene.Time() - start); });
        return pile;
    }
    InventoryController* Carrier(float capacity, ItemVersion kind, int count) {
        InventoryController* inventory = world.MakeCarrier(capacity, {-2, 0, 0}, false);
        world.Fill(*inventory, kind, count);
        return inventory;
    }
    void Start(Routine routine) {
        // Noted before the routine starts, because a loop with nothing to do completes inside
        // StartRoutine() and its callback reads this value.
        start = world.scene.Time();
        handle = world.runner->StartRoutine(std::move(routine));
    }
    std::function<void()> Done() {
        return [this] { completedAt = world.scene.Time() - start; };
    }
    static void ExpectTimes(const std::vector<double>& actual, const std::vector<double>& expected) {
        // ASSERT_EQ needs a function returning void and leaves only this helper, so the calling
        // test goes on after a mismatch.
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR(actual[i], expected[i], FRAME * 0.6) << i;
    }
};

TEST_F(LoopTest, GivingMovesOneItemPerStepAndCompletesWithTheLast) {
    ItemStack* pile = Pile(10, ItemVersion::MovieDisc, 0);
    InventoryController* inventory = Carrier(5, ItemVersion::MovieDisc, 3);
    Start(pile->GiveToLoop(*inventory, Done()));
    world.Frames(60);
    // The first item waits a full step, and completion comes with the last item, not a step later.
    ExpectTimes(moves, {0.1, 0.2, 0.3});
    EXPECT_NEAR(completedAt, 0.3, FRAME * 0.6);
    EXPECT_EQ(pile->ItemCount(), 3);
    EXPECT_TRUE(inventory->IsEmpty());
}

TEST_F(LoopTest, GivingEndsWhenThePileFills) {
    ItemStack* pile = Pile(2, ItemVersion::MovieDisc, 0);
    InventoryController* inventory = Carrier(5, ItemVersion::MovieDisc, 5);
    Start(pile->GiveToLoop(*inventory, Done()));
    world.Frames(60);
    ExpectTimes(moves, {0.1, 0.2});
    EXPECT_NEAR(completedAt, 0.2, FRAME * 0.6);
    // Two of the five went into the pile, and the rest stay with the carrier.
    EXPECT_EQ(inventory->ItemCount(), 3);
}

TEST_F(LoopTest, NothingToDoCompletesInsideTheStart) {
    struct Case {
        int pileLimit, pileItems, carried;
        bool take;
        int amount;
    };
    const Case cases[] = {
        {10, 0, 0, false, 0}, // giving from an empty inventory
        {2, 2, 3, false, 0},  // giving to a full pile
        {10, 5, 5, true, 5},  // taking when the inventory holds the amount already
        {10, 5, 5, true, 3},  // ... or more
        {10, 5, 5, true, 9},  // taking when the inventory is full
    };
    for (const Case& c : cases) {
        // The cases share these members, so both are reset before each one.
        moves.clear();
        completedAt = -1;
        ItemStack* pile = Pile(c.pileLimit, ItemVersion::Box, c.pileItems);
        InventoryController* inventory = Carrier(5, ItemVersion::Box, c.carried);
        Start(c.take ? pile->TakeFromLoop(c.amount, *inventory, Done())
                     : pile->GiveToLoop(*inventory, Done()));
        // Exactly 0, with no tolerance: the clock has not moved between the start and the
        // callback.
        EXPECT_EQ(completedAt, 0.0) << c.take << c.amount;
        EXPECT_FALSE(handle.IsRunning());
        world.Frames(30);
        EXPECT_TRUE(moves.empty());
    }
}

struct TakeCase {
    const char* name;
    friend void PrintTo(const TakeCase& c, std::ostream* os) { *os << c.name; }
    int pileItems;
    float capacity;
    int carried;
    // The total to be held at the end, not the number to take: with 2 carried and an amount of 3,
    // one item moves.
    int amount;
    std::vector<double> moves;
    double completed;
};

class PacedTake : public LoopTest, public ::testing::WithParamInterface<TakeCase> {};

TEST_P(PacedTake, TakesOnePerStepUntilTheAmountIsHeldTheInventoryIsFullOrThePileEmpty) {
    const TakeCase& c = GetParam();
    ItemStack* pile = Pile(20, ItemVersion::MovieDisc, c.pileItems);
    InventoryController* inventory = Carrier(c.capacity, ItemVersion::MovieDisc, c.carried);
    Start(pile->TakeFromLoop(c.amount, *inventory, Done()));
    world.Frames(90);
    ExpectTimes(moves, c.moves);
    EXPECT_NEAR(completedAt, c.completed, FRAME * 0.6);
    EXPECT_EQ(inventory->ItemCount(), c.carried + static_cast<int>(c.moves.size()));
}

// Reaching the amount or filling the inventory ends the loop with that item. An empty pile is
// noticed only at the next step, so the last case makes its final move at 0.2 s and completes at
// 0.3 s.
INSTANTIATE_TEST_SUITE_P(Cases, PacedTake,
                         ::testing::Values(TakeCase{"ToTheAmount", 5, 10, 0, 3, {0.1, 0.2, 0.3}, 0.3},
                                           TakeCase{"CountingWhatWasHeld", 5, 10, 2, 3, {0.1}, 0.1},
                                           TakeCase{"UntilFull", 5, 2, 0, 5, {0.1, 0.2}, 0.2},
                                           TakeCase{
                                               "UntilThePileIsFoundEmpty", 2, 10, 0, 6, {0.1, 0.2}, 0.3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoopTest, ARefusedKindKeepsTheLoopsPollingUntilStopped) {
    ItemStack* boxes = Pile(10, ItemVersion::Box, 3);
    InventoryController* discs = Carrier(5, ItemVersion::MovieDisc, 1);
    Start(boxes->TakeFromLoop(3, *discs, Done()));
    // 120 frames are ten steps, and a refusal at each of them neither moves an item nor ends the
    // loop.
    world.Frames(120);
    EXPECT_TRUE(handle.IsRunning());
    EXPECT_TRUE(moves.empty());
    // Stopped before the next Start(), which overwrites the handle, so that the second loop runs
    // alone.
    handle.Stop();

    Start(boxes->GiveToLoop(*discs, Done()));
    world.Frames(120);
    EXPECT_TRUE(handle.IsRunning());
    EXPECT_TRUE(moves.empty());
    handle.Stop();
    // Stopping a loop from outside does not call its callback.
    EXPECT_EQ(completedAt, -1);
}

TEST_F(LoopTest, ALoopWhoseInventoryIsGoneEndsQuietly) {
    ItemStack* pile = Pile(10, ItemVersion::MovieDisc, 0);
    InventoryController* inventory = Carrier(5, ItemVersion::MovieDisc, 3);
    Start(pile->GiveToLoop(*inventory, Done()));
    // Fifteen frames lie between the first step at 12 and the second at 24, so one item has moved
    // when the inventory goes.
    world.Frames(15);
    inventory->GetNode().Destroy();
    world.Frames(60);
    EXPECT_EQ(moves.size(), 1u);
    EXPECT_FALSE(handle.IsRunning());
    // The loop has ended, yet the caller is not told of a completion.
    EXPECT_EQ(completedAt, -1);
}

} // namespace
} // namespace mq
