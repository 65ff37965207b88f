/*
 * Checks where a pile puts its items and how many it accepts. A config gives the grid or points,
 * the spacing and the limit; the pile deals items over the slots in turn and starts a new layer
 * when each slot has had one. The tests place items at once and compare local positions, then
 * follow the same layout through a reset, a swap to trash and the refusal of items at the limit.
 * The last test covers the zone that is switched along with the pile.
 */
#include <ostream>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/game/stack_test_kit.h"

namespace mq {
namespace {

using test::ExpectNear;
using test::Limits;
using test::StackWorld;

struct GridCase {
    const char* name;
    friend void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }
    int columns, rows;
    float xSpacing, zSpacing;
    // Listed in the order in which they are filled: the row changes fastest, then the column.
    std::vector<glm::vec3> slots;
};

class PileGrid : public ::testing::TestWithParam<GridCase> {
protected:
    // Declared before the world, so the config is destroyed after the pile that was made from it.
    StorageStackConfig config;
    StackWorld world;
};

TEST_P(PileGrid, SlotsAreCentredAndDealtInTurnOneLayerAtATime) {
    const GridCase& c = GetParam();
    config.stackSize = {c.columns, c.rows};
    config.xSpacing = c.xSpacing;
    config.zSpacing = c.zSpacing;
    // A limit of -1 sets no end, so only the layout decides where an item goes.
    config.StackLimit = Limits({-1});
    const std::vector<glm::vec3> offsets = config.Offsets();
    // Asserted, not just expected, because the loop below indexes both lists by the same number.
    ASSERT_EQ(offsets.size(), c.slots.size());
    for (size_t i = 0; i < offsets.size(); ++i)
        ExpectNear(offsets[i], c.slots[i]);

    ItemStack* pile = world.MakePile(config);
    const size_t n = c.slots.size();
    const float height = world.kit.disc.VerticalSize;
    // Two full layers and one item more. Item k belongs in slot k % n on layer k / n: with four
    // slots, item 5 is in slot 1, one item height up.
    for (size_t k = 0; k < 2 * n + 1; ++k) {
        // With true as the last argument the item is in its place at once, so its position can be
        // checked without running frames.
        Item* item = pile->CreateObject(world.kit.Template(ItemVersion::MovieDisc), nullptr, true);
        ASSERT_NE(item, nullptr);
        ExpectNear(item->GetTransform().LocalPosition(),
                   c.slots[k % n] + glm::vec3(0, height * static_cast<float>(k / n), 0));
        EXPECT_FALSE(item->IsBeingSent());
    }
    // The next slot wraps with the count: 9 % 4 = 1 for the four-slot grid, and 3 % 1 = 0 for the
    // single slot.
    EXPECT_EQ(pile->CurrentSlot(), static_cast<int>((2 * n + 1) % n));
}

// Each coordinate is (index - (count - 1) / 2) * spacing, which centres the grid on the pile. Two
// columns at 0.5 give -0.25 and 0.25; three at 0.8 give -0.8, 0 and 0.8.
INSTANTIATE_TEST_SUITE_P(
    Grids, PileGrid,
    ::testing::Values(
        GridCase{"TwoByTwo",
                 2,
                 2,
                 0.5f,
                 0.5f,
                 {{-0.25f, 0, -0.25f}, {-0.25f, 0, 0.25f}, {0.25f, 0, -0.25f}, {0.25f, 0, 0.25f}}},
        GridCase{"ThreeColumns", 3, 1, 0.8f, 0.8f, {{-0.8f, 0, 0}, {0, 0, 0}, {0.8f, 0, 0}}},
        GridCase{"TwoRowsOwnSpacing", 1, 2, 0.3f, 0.4f, {{0, 0, -0.2f}, {0, 0, 0.2f}}},
        GridCase{"Single", 1, 1, 0.8f, 0.8f, {{0, 0, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PileSlots, AGridWithoutColumnsHasNoSlotsAndThePileFallsBackToOneColumn) {
    StorageStackConfig config;
    // No columns times two rows makes no slots, so the pile has nothing to deal over.
    config.stackSize = {0, 2};
    config.StackLimit = Limits({-1});
    EXPECT_TRUE(config.Offsets().empty());
    StackWorld world;
    LogCapture log;
    ItemStack* pile = world.MakePile(config, "Stk_Empty_Grid");
    EXPECT_TRUE(log.Contains("Stk_Empty_Grid has no slots"));
    pile->CreateObject(world.kit.Template(ItemVersion::Box), nullptr, true);
    Item* second = pile->CreateObject(world.kit.Template(ItemVersion::Box), nullptr, true);
    // The second item lies straight above the first, which shows the fallback column stands at the
    // pile's origin.
    ExpectNear(second->GetTransform().LocalPosition(), {0, world.kit.box.VerticalSize, 0});
}

TEST(PileSlots, AuthoredPointsAreUsedInTheirOrderWhenTheGridIsOff) {
    StorageStackConfig config;
    config.AutoPlacement = false;
    config.StackLimit = Limits({-1});
    StackWorld world;
    auto tree = std::make_unique<Node>("Shelf");
    auto* pile = tree->AddComponent<ItemStack>();
    test::SetRecord(*pile, "Config", &config);
    Node* a = tree->CreateChild("A");
    Node* b = tree->CreateChild("B");
    a->GetTransform().SetLocalPosition({1, 0, 0});
    b->GetTransform().SetLocalPosition({-1, 0.5f, 2});
    pile->points = {a, b};
    // Adopt() takes the tree over, so the pile is fetched again from the node it returns.
    pile = world.scene.Adopt(std::move(tree))->GetComponent<ItemStack>();
    // This pile is put together by hand and not by MakePile(), so its defaults are loaded here,
    // after the points are set and before any item is made.
    pile->LoadDefault();
    const float h = world.kit.box.VerticalSize;
    // The third item goes back to the first point, one box height up. The second keeps its point's
    // own height of 0.5, so layers are counted from each point and not from a common floor.
    std::vector<glm::vec3> expected = {{1, 0, 0}, {-1, 0.5f, 2}, {1, h, 0}};
    for (const glm::vec3& at : expected)
        ExpectNear(pile->CreateObject(world.kit.Template(ItemVersion::Box), nullptr, true)
                       ->GetTransform()
                       .LocalPosition(),
                   at);
}

struct CapacityCase {
    const char* name;
    friend void PrintTo(const CapacityCase& c, std::ostream* os) { *os << c.name; }
    std::vector<int32_t> limits;
    int level;
    int fits; // items that fit; -1: no end
};

class PileCapacity : public ::testing::TestWithParam<CapacityCase> {
protected:
    StorageStackConfig config;
    StackWorld world;
};

TEST_P(PileCapacity, HasSpaceUntilTheLimitInForce) {
    const CapacityCase& c = GetParam();
    config.StackLimit = Limits(c.limits);
    ItemStack* pile = world.MakePile(config);
    pile->StackLimit.SetLevel(c.level);
    // An unlimited pile has no end to reach, so 40 items stand in for it.
    const int tries = c.fits < 0 ? 40 : c.fits;
    for (int i = 0; i < tries; ++i) {
        ASSERT_TRUE(pile->HasSpace()) << i;
        if (c.fits >= 0) {
            // The space left falls by one with each item: a limit of 3 reads 3, 2, 1 before the
            // pile is full.
            EXPECT_EQ(pile->Space(), c.fits - i);
        }
        ASSERT_NE(pile->CreateObject(world.kit.Template(ItemVersion::MovieDisc), nullptr, true), nullptr);
    }
    EXPECT_EQ(pile->HasSpace(), c.fits < 0);
    if (c.fits >= 0) {
        // A full pile refuses the item by returning null.
        EXPECT_EQ(pile->CreateObject(world.kit.Template(ItemVersion::MovieDisc), nullptr, true), nullptr);
    }
}

// Past the end of the table the limit goes on by its last difference: {3, 5} at level 3 gives 5 +
// 2 * (3 - 1) = 9. A limit of 0 leaves no space from the start, unlike -1.
INSTANTIATE_TEST_SUITE_P(Limits, PileCapacity,
                         ::testing::Values(CapacityCase{"Unlimited", {-1}, 0, -1},
                                           CapacityCase{"Three", {3, 5}, 0, 3},
                                           CapacityCase{"RaisedByItsOwner", {3, 5}, 1, 5},
                                           CapacityCase{"PastTheTable", {3, 5}, 3, 9},
                                           CapacityCase{"None", {0}, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PileCapacityFromOwner, APileWhoseOwnerGivesTheCapacityHasNoneUntilThen) {
    StorageStackConfig config;
    config.StackLimitIsRandom = true;
    config.StackLimit = Limits({10});
    StackWorld world;
    ItemStack* pile = world.MakePile(config);
    // The configured 10 is not used while StackLimitIsRandom is set; there is no space until
    // SetStackSize() brings a limit.
    EXPECT_FALSE(pile->HasSpace());
    pile->SetStackSize(Limits({4}));
    EXPECT_EQ(pile->Space(), 4);
}

TEST(PileQueries, TrashAndTheIndicatorPointLookAtTheBottomAndFirstColumn) {
    StorageStackConfig config;
    config.stackSize = {2, 1};
    config.StackLimit = Limits({-1});
    StackWorld world;
    ItemStack* pile = world.MakePile(config, "Pile", {3, 1, 4});
    EXPECT_FALSE(pile->IsTrash());
    for (int i = 0; i < 3; ++i)
        pile->CreateObject(world.kit.Template(ItemVersion::Trash), nullptr, true);
    EXPECT_TRUE(pile->IsTrash());
    // Three items over two columns put two in the first, so the height is the pile's own 1, two
    // trash heights and one unit of clearance.
    ExpectNear(pile->stackUpPosition(), {3, 2 * world.kit.trash.VerticalSize + 2, 4});
    pile->ResetStack();
    pile->CreateObject(world.kit.Template(ItemVersion::MovieDisc), nullptr, true);
    pile->CreateObject(world.kit.Template(ItemVersion::Trash), nullptr, true);
    // Trash lying on a disc does not make a trash pile, as the bottom item decides.
    EXPECT_FALSE(pile->IsTrash());
}

TEST(PileReset, ResetReturnsEveryItemAndStartsTheLayoutAfreshWithoutAnEvent) {
    StorageStackConfig config;
    config.stackSize = {2, 2};
    config.xSpacing = config.zSpacing = 0.5f;
    config.StackLimit = Limits({-1});
    StackWorld world;
    ItemStack* pile = world.MakePile(config);
    std::vector<Item*> made;
    for (int i = 0; i < 5; ++i)
        made.push_back(pile->CreateObject(world.kit.Template(ItemVersion::MovieDisc), nullptr, true));
    int changes = 0;
    // Subscribed after the pile is filled, so only changes made by the reset would be counted.
    pile->onStackChange.Subscribe([&] { ++changes; });
    pile->ResetStack();
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(pile->IsEmpty());
    for (Item* item : made) {
        // Returned items are switched off and hang under the pool's node, no longer under the
        // pile.
        EXPECT_FALSE(item->GetNode().IsActiveSelf());
        EXPECT_EQ(item->GetNode().Parent(), &world.pool->GetNode());
    }
    // Five items had moved the layout on to the second slot of the second layer; the reset brings
    // it back to the first slot on the floor.
    ExpectNear(pile->GetPosition(), {-0.25f, 0, -0.25f});
    // The pool hands the same items out again.
    Item* again = pile->CreateObject(world.kit.Template(ItemVersion::MovieDisc), nullptr, true);
    EXPECT_NE(std::find(made.begin(), made.end(), again), made.end());
    ExpectNear(again->GetTransform().LocalPosition(), {-0.25f, 0, -0.25f});
}

TEST(PileGarbage, UsedItemsLeaveTrashInTheirSlotsAndOthersVanish) {
    StorageStackConfig config;
    config.stackSize = {2, 2};
    config.xSpacing = config.zSpacing = 0.5f;
    config.StackLimit = Limits({-1});
    StackWorld world;
    ItemStack* discs = world.MakePile(config, "Discs");
    std::vector<glm::vec3> places;
    std::vector<Item*> made;
    for (int i = 0; i < 3; ++i) {
        made.push_back(discs->CreateObject(world.kit.Template(ItemVersion::MovieDisc), nullptr, true));
        // Places are noted before the swap, since the discs have left the pile by the time the
        // trash is compared with them.
        places.push_back(made.back()->GetTransform().LocalPosition());
    }
    int changes = 0;
    discs->onStackChange.Subscribe([&] { ++changes; });
    discs->SwapAllWithGarbage();
    ASSERT_EQ(discs->ItemCount(), 3);
    EXPECT_TRUE(discs->IsTrash());
    for (int i = 0; i < 3; ++i) {
        Item* trash = discs->Items()[static_cast<size_t>(i)].Get();
        EXPECT_EQ(trash->ItemVersion(), ItemVersion::Trash);
        EXPECT_FALSE(trash->IsBeingSent());
        // Trash number i must lie where disc i lay, so the swap keeps both the order and the
        // slots.
        ExpectNear(trash->GetTransform().LocalPosition(), places[static_cast<size_t>(i)]);
        EXPECT_FALSE(made[static_cast<size_t>(i)]->GetNode().IsActiveSelf());
    }
    EXPECT_EQ(changes, 6); // three pops, three new pieces of trash

    // Cash bundles and boxes are not used up: nothing is left of them.
    ItemStack* cash = world.MakePile(config, "Cash");
    // Boxes and cash alternate, starting with a box, so both kinds are covered in one pile.
    for (int i = 0; i < 4; ++i)
        cash->CreateObject(i % 2 ? world.kit.Cash() : world.kit.Template(ItemVersion::Box), nullptr, true);
    cash->SwapAllWithGarbage();
    EXPECT_TRUE(cash->IsEmpty());
    // With no trash left behind, the next item goes to the first slot on the floor again.
    ExpectNear(cash->GetPosition(), {-0.25f, 0, -0.25f});
}

TEST(PileZone, TheZoneIsSwitchedWithThePile) {
    StorageStackConfig config;
    config.StackLimit = Limits({-1});
    StackWorld world;
    auto tree = std::make_unique<Node>("Pile");
    auto* pile = tree->AddComponent<ItemStack>();
    test::SetRecord(*pile, "Config", &config);
    Node* zoneNode = tree->CreateChild("Zone");
    zoneNode->AddComponent<Collider>()->isTrigger = true;
    pile->Trigger = zoneNode->AddComponent<InvTrigger>();
    pile = world.scene.Adopt(std::move(tree))->GetComponent<ItemStack>();
    InvTrigger* zone = pile->Trigger.Get();
    // The zone has two switches, the trigger and its collider, and both must follow the pile in
    // each direction.
    pile->SetEnabled(false);
    EXPECT_FALSE(zone->IsEnabled());
    EXPECT_FALSE(zone->coll->IsEnabled());
    pile->SetEnabled(true);
    EXPECT_TRUE(zone->IsEnabled());
    EXPECT_TRUE(zone->coll->IsEnabled());
}

} // namespace
} // namespace mq
