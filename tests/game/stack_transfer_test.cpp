/*
 * Checks single transfers between a pile and an inventory: Take moves the pile's top item to the
 * inventory, and Give moves the inventory's top item to the pile. Both first run a series of
 * checks, and a refusal either raises one event or passes silently. A moved item changes owner at
 * once, in the counts and the node tree, and then flies to its place, so tests check ownership
 * right after the call and position after Land. The fixture's journal records the pile's events in
 * order, which is how the tests prove both what was raised and what was not.
 */
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/game/stack_test_kit.h"

namespace mq {
namespace {

using test::ExpectNear;
using test::Limits;
using test::StackWorld;

// A pile and a character's carried pile (a rigid column, no body) side by side.
struct TransferTest : ::testing::Test {
    // Shared by all the piles of a test, so a second pile made from it has the same limit and
    // kind. The grid size stays at its default, which holds one item per layer.
    StorageStackConfig config;
    StackWorld world;
    std::vector<std::string> journal;

    ItemStack* Pile(std::vector<int32_t> limits, ItemVersion accepts, int discs = 0, int boxes = 0) {
        config.Version = accepts;
        config.StackLimit = Limits(std::move(limits));
        ItemStack* pile = world.MakePile(config, "Pile", {2, 0, 0});
        // Discs go in first and so lie under the boxes. CreateObject does not compare an item with
        // the accepted kind, which lets a case build a mixed pile.
        for (int i = 0; i < discs; ++i)
            pile->CreateObject(world.kit.Template(ItemVersion::MovieDisc), nullptr, false);
        for (int i = 0; i < boxes; ++i)
            pile->CreateObject(world.kit.Template(ItemVersion::Box), nullptr, false);
        // Subscribing comes after the stocking above, so the journal starts with the transfer
        // under test and not with the set-up.
        auto note = [this](const char* what) {
            return [this, what](ItemStack&, BaseInventory&) { journal.push_back(what); };
        };
        pile->onStackFilled.Subscribe(note("filled"));
        pile->onStackIsEmptyError.Subscribe(note("stack empty"));
        pile->onStackFullError.Subscribe(note("stack full"));
        pile->onInventoryFullError.Subscribe(note("inventory full"));
        pile->onInventoryIsEmptyError.Subscribe(note("inventory empty"));
        pile->onStackChange.Subscribe([this] { journal.push_back("change"); });
        return pile;
    }
    InventoryController* Carrier(float capacity, ItemVersion kind = ItemVersion::MovieDisc, int count = 0) {
        InventoryController* inventory = world.MakeCarrier(capacity, {-2, 0, 0}, false);
        world.Fill(*inventory, kind, count);
        return inventory;
    }
};

// The starting state of both sides, the direction, and the exact events and counts expected
// afterwards. An empty event list means a silent refusal.
struct TransferCase {
    const char* name;
    friend void PrintTo(const TransferCase& c, std::ostream* os) { *os << c.name; }
    bool take; // Take (pile to inventory), else Give
    std::vector<int32_t> limit;
    ItemVersion accepts;
    int pileDiscs, pileBoxes;
    float capacity;
    ItemVersion carried;
    int carriedCount;
    std::vector<std::string> events;
    int pileAfter, carriedAfter;
};

class Transfer : public TransferTest, public ::testing::WithParamInterface<TransferCase> {};

TEST_P(Transfer, ChecksComeInOrderAndEachRefusalRaisesOnlyItsEvent) {
    const TransferCase& c = GetParam();
    ItemStack* pile = Pile(c.limit, c.accepts, c.pileDiscs, c.pileBoxes);
    InventoryController* inventory = Carrier(c.capacity, c.carried, c.carriedCount);
    journal.clear();
    if (c.take)
        pile->Take(*inventory);
    else
        pile->Give(*inventory);
    // Comparing whole lists also fixes the order: the item that fills a pile raises "filled"
    // before "change".
    EXPECT_EQ(journal, c.events);
    EXPECT_EQ(pile->ItemCount(), c.pileAfter);
    EXPECT_EQ(inventory->ItemCount(), c.carriedAfter);
}

const ItemVersion DISC = ItemVersion::MovieDisc;
const ItemVersion BOX = ItemVersion::Box;

// The order of the checks shows where two refusals apply at once: a full pile given to by an empty
// inventory reports only "stack full", and an empty pile taken from by a full inventory only
// "stack empty". A wrong kind raises nothing. In the last case the pile is disc, box, box: the
// bottom disc passes the kind check, yet the item that moves is the top box, leaving 2 on each
// side.
INSTANTIATE_TEST_SUITE_P(
    Cases, Transfer,
    ::testing::Values(
        TransferCase{
            "GiveToAFullPileFromAnEmptyInventory", false, {1}, DISC, 1, 0, 5, DISC, 0, {"stack full"}, 1, 0},
        TransferCase{
            "GiveFromAnEmptyInventory", false, {3}, DISC, 0, 0, 5, DISC, 0, {"inventory empty"}, 0, 0},
        TransferCase{"GiveOfAnotherKind", false, {3}, BOX, 0, 0, 5, DISC, 2, {}, 0, 2},
        TransferCase{"Give", false, {3}, DISC, 0, 0, 5, DISC, 2, {"change"}, 1, 1},
        TransferCase{"GiveThatFillsThePile", false, {2}, DISC, 1, 0, 5, DISC, 2, {"filled", "change"}, 2, 1},
        TransferCase{
            "GiveToAnUnlimitedPileNeverFills", false, {-1}, DISC, 30, 0, 5, DISC, 1, {"change"}, 31, 0},
        TransferCase{
            "TakeFromAnEmptyPileByAFullInventory", true, {3}, DISC, 0, 0, 1, DISC, 1, {"stack empty"}, 0, 1},
        TransferCase{"TakeByAFullInventory", true, {3}, DISC, 2, 0, 1, DISC, 1, {"inventory full"}, 2, 1},
        TransferCase{"TakeOfAKindTheInventoryDoesNotCarry", true, {3}, BOX, 0, 2, 5, DISC, 1, {}, 2, 1},
        TransferCase{"Take", true, {3}, DISC, 2, 0, 5, DISC, 0, {"change"}, 1, 1},
        TransferCase{"TakeLooksAtTheBottomItemsKind", true, {5}, DISC, 1, 2, 5, DISC, 1, {"change"}, 2, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransferTest, ATakenItemIsCountedAtOnceAndLandsUprightOnTheInventorysTarget) {
    ItemStack* pile = Pile({5}, DISC, 3);
    InventoryController* inventory = Carrier(5);
    Item* top = pile->Items().back().Get();
    // Turned by 40 degrees so that the last check proves the flight straightens the item, rather
    // than finding it upright already.
    top->GetTransform().SetLocalRotation(EulerToQuat({0, 40, 0}));
    const glm::vec3 start = top->GetTransform().Position();
    // Read before the transfer, because the inventory's next target moves on once it holds the
    // item.
    const ItemPoint target = inventory->GetTarget(DISC);

    pile->Take(*inventory);
    ASSERT_EQ(inventory->ItemCount(), 1);
    EXPECT_EQ(inventory->Items().back().Get(), top);
    EXPECT_TRUE(top->IsBeingSent());
    EXPECT_EQ(top->GetNode().Parent(), target.Parent);
    ExpectNear(top->GetTransform().Position(), start); // re-parented where it was
    // With one item per layer the slot index is 0 again, and the next place is above the two
    // remaining discs, at 2 * 0.15 = 0.3.
    EXPECT_EQ(pile->CurrentSlot(), 0);
    ExpectNear(pile->GetPosition(), {0, 2 * world.kit.disc.VerticalSize, 0}); // its place is free again

    world.Land();
    EXPECT_FALSE(top->IsBeingSent());
    ExpectNear(top->GetTransform().LocalPosition(), target.Offset);
    EXPECT_NEAR(AngleBetween(top->GetTransform().LocalRotation(), glm::identity<glm::quat>()), 0.0f, 1e-3f);
}

TEST_F(TransferTest, AGivenItemIsTheInventorysTopAndLandsInTheNextSlot) {
    ItemStack* pile = Pile({5}, BOX);
    InventoryController* inventory = Carrier(5, BOX, 2);
    Item* top = inventory->Items().back().Get();
    // The slot must be read before Give, since afterwards GetPosition answers for the following
    // item.
    const glm::vec3 slot = pile->GetPosition();
    pile->Give(*inventory);
    EXPECT_EQ(inventory->ItemCount(), 1);
    ASSERT_EQ(pile->ItemCount(), 1);
    EXPECT_EQ(pile->Items()[0].Get(), top);
    EXPECT_EQ(top->GetNode().Parent(), pile->PointTarget.Get());
    world.Land();
    ExpectNear(top->GetTransform().LocalPosition(), slot);
}

TEST_F(TransferTest, CreatingAndPushingNeverRaiseFilledAndPushingIgnoresTheLimit) {
    ItemStack* pile = Pile({1}, DISC);
    journal.clear();
    EXPECT_NE(pile->CreateObject(world.kit.Template(DISC), nullptr, true), nullptr);
    // The pile is at its limit of 1, so CreateObject returns null and raises nothing. The item
    // before it reached the limit without a "filled" event.
    EXPECT_EQ(pile->CreateObject(world.kit.Template(DISC), nullptr, true), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"change"}));

    // This pile only supplies loose items. It has the same limit of 1, so each item must be popped
    // before the next can be created, and its own events do not reach the journal.
    ItemStack* other = world.MakePile(config, "Other", {5, 0, 0});
    Item* loose = other->CreateObject(world.kit.Template(DISC), nullptr, false);
    Item* popped = other->PopItem();
    EXPECT_EQ(popped, loose);
    journal.clear();
    // Pushing skips the limit check: the pile goes to 2, and later 3, items against a limit of 1.
    Tween flight = pile->PushItem(*popped);
    EXPECT_TRUE(flight.IsActive());
    EXPECT_EQ(pile->ItemCount(), 2);
    EXPECT_EQ(journal, (std::vector<std::string>{"change"}));

    Item* turned = other->CreateObject(world.kit.Template(DISC), nullptr, false);
    other->PopItem();
    journal.clear();
    // Given a rotation, PushItem raises no event at all, not even "change". The turn of 90 degrees
    // is gone by the time the item lands.
    pile->PushItem(*turned, glm::vec3(0, 90, 0));
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(pile->ItemCount(), 3);
    world.Land();
    EXPECT_NEAR(AngleBetween(turned->GetTransform().LocalRotation(), glm::identity<glm::quat>()), 0.0f,
                1e-3f);
}

TEST_F(TransferTest, PoppingHandsOverTheTopItemWhereItIs) {
    ItemStack* pile = Pile({5}, DISC, 2);
    Item* top = pile->Items().back().Get();
    const glm::vec3 place = top->GetTransform().Position();
    journal.clear();
    EXPECT_EQ(pile->PopItem(), top);
    EXPECT_EQ(journal, (std::vector<std::string>{"change"}));
    // A popped item has left the pile's list but not its node, so whoever pops it has to move it.
    EXPECT_EQ(top->GetNode().Parent(), pile->PointTarget.Get());
    ExpectNear(top->GetTransform().Position(), place);
    EXPECT_FALSE(top->IsBeingSent());
    pile->PopItem();
    // The log is captured only after the second pop emptied the pile, so the message can come from
    // the third pop alone.
    LogCapture log;
    EXPECT_EQ(pile->PopItem(), nullptr);
    EXPECT_TRUE(log.Contains("no item to pop"));
}

TEST_F(TransferTest, RemovingReturnsTheTopItemToItsPool) {
    ItemStack* pile = Pile({5}, DISC, 2);
    Item* top = pile->Items().back().Get();
    EXPECT_EQ(pile->RemoveObject(), top);
    EXPECT_EQ(pile->ItemCount(), 1);
    // The returned pointer can still be read because the item is switched off and kept idle in its
    // pool, not destroyed.
    EXPECT_FALSE(top->GetNode().IsActiveSelf());
    EXPECT_EQ(ObjectPool::IdleCount(world.kit.disc.PoolName), 1u);
}

TEST_F(TransferTest, AnItemFromAStartPointHopsOntoItsSlot) {
    ItemStack* pile = Pile({5}, DISC);
    Node* start = world.scene.CreateNode("Start");
    start->GetTransform().SetPosition({0, 3, 6});
    Item* item = pile->CreateObject(world.kit.Template(DISC), start, true);
    // The start node sets where the item appears, in world space; the slot it flies to is relative
    // to the pile's target node.
    ExpectNear(item->GetTransform().Position(), {0, 3, 6});
    EXPECT_TRUE(item->IsBeingSent());
    world.Land();
    ExpectNear(item->GetTransform().LocalPosition(), {0, 0, 0});
}

TEST_F(TransferTest, ResettingEventsKeepsOnlyTheChangeSubscribers) {
    ItemStack* pile = Pile({1}, DISC, 1);
    // Capacity 0 makes this inventory both full and empty, so one carrier can set off each refusal
    // below.
    InventoryController* full = Carrier(0);
    pile->ResetEvents();
    journal.clear();
    pile->Take(*full); // inventory full: no one hears it now
    pile->Give(*full); // stack full
    // Emptying the pile makes the next Take fail on the pile instead of the inventory. It raises
    // no "change" itself, as the single entry expected below belongs to CreateObject.
    pile->ResetStack();
    pile->Take(*full); // stack empty
    pile->CreateObject(world.kit.Template(DISC), nullptr, true);
    EXPECT_EQ(journal, (std::vector<std::string>{"change"}));
}

// An inventory that says it takes a kind and then refuses the item.
class FickleInventory : public SavedInventory<ItemVersionStackSave> {
    MQ_COMPONENT(FickleInventory)
public:
    ItemPoint GetTarget(ItemVersion) override {
        return {glm::vec3(0), glm::identity<glm::quat>(), &GetNode()};
    }
    // These answers agree with whatever a pile asks before a transfer, so the refusal can only
    // come from Give.
    bool IsEmpty() const override { return true; }
    bool HasSpace() const override { return true; }
    int Space() const override { return 1; }
    int ItemCount() const override { return 0; }
    ItemVersion Version() const override { return ItemVersion::MovieDisc; }
    void SetVersion(ItemVersion) override {}
    bool IsValidItem(ItemVersion) const override { return true; }
    bool CanTakeItem(ItemVersion) const override { return true; }
    bool Give(Item&) override { return false; }
    Item* Take(bool) override { return nullptr; }
    void Create(const Item&) override {}
    void LoadDefault() override {}
    void LoadFromMemory(const ItemVersionStackSave&) override {}
    ItemVersionStackSave GetSaveFile() override { return {}; }
};

TEST_F(TransferTest, AnItemRefusedAfterTheChecksGoesBackOnThePile) {
    ItemStack* pile = Pile({5}, DISC, 2);
    Item* top = pile->Items().back().Get();
    auto* fickle = world.scene.CreateNode("Fickle")->AddComponent<FickleInventory>();
    LogCapture log;
    journal.clear();
    pile->Take(*fickle);
    EXPECT_TRUE(log.Contains("refused the item it asked for"));
    // The item leaves the pile and returns within the one call, and neither half of that is
    // reported as a change.
    EXPECT_TRUE(journal.empty());
    ASSERT_EQ(pile->ItemCount(), 2);
    EXPECT_EQ(pile->Items().back().Get(), top);
    EXPECT_EQ(top->GetNode().Parent(), pile->PointTarget.Get());
    // The item may have to fly back, so its place, one disc height up on top of the other, is
    // checked after landing.
    world.Land();
    ExpectNear(top->GetTransform().LocalPosition(), {0, world.kit.disc.VerticalSize, 0});
}

} // namespace
} // namespace mq
