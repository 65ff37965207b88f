/*
 * Treats a customer's two hands as an inventory made of two stacks, each holding one kind of item.
 * The fixture builds carrier, inventory and stacks under one node, moves them into the scene and
 * runs a frame. The tests then give, take, save or load, mostly through the inventory, and read
 * the outcome from the stacks, from the poses the carrier recorded or from the captured log. The
 * kinds and the stack list have to be set before the tree enters the scene.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/game/stack_test_kit.h"

namespace mq {
namespace {

using test::ExpectNear;
using test::StackWorld;
using test::TestCarrier;

const ItemVersion COLA = ItemVersion::Cola;
const ItemVersion POPCORN = ItemVersion::Popcorn;

// A customer: popcorn in the left hand, cola in the right, no capacity.
struct HandsTest : ::testing::Test {
    StackWorld world;
    TestCarrier* customer = nullptr;
    MultiStackInventory* hands = nullptr;
    ItemVersionStack* left = nullptr;
    ItemVersionStack* right = nullptr;

    void SetUp() override {
        auto tree = std::make_unique<Node>("Customer");
        customer = tree->AddComponent<TestCarrier>();
        customer->hasCapacity = false;
        customer->player = false;
        hands = tree->AddComponent<MultiStackInventory>();
        left = tree->CreateChild("LeftHand")->AddComponent<ItemVersionStack>();
        left->version = POPCORN;
        right = tree->CreateChild("RightHand")->AddComponent<ItemVersionStack>();
        right->version = COLA;
        // The order here is the order in which the hands are asked: Take empties the left one
        // first, and the saved text lists Popcorn before Cola.
        hands->stacks = {left, right};
        world.scene.Adopt(std::move(tree));
        hands->LoadDefault();
        // This frame gives the carrier its first, empty-handed pose, which the pose test expects
        // to find before any item is given.
        world.Frames(1);
    }
    Item& Spawn(ItemVersion kind) {
        return *ObjectPool::SpawnObject(world.kit.Template(kind), world.scene.CreateNode("Loose"));
    }
};

TEST_F(HandsTest, EachHandIsPosedToWhatItHolds) {
    ASSERT_FALSE(customer->poses.empty()); // posed once on the first frame
    EXPECT_FALSE(customer->poses.back().carrying);

    EXPECT_TRUE(hands->Give(Spawn(COLA)));
    // This is a copy, so it has to be read again after each change to the hands.
    TestCarrier::Pose pose = customer->poses.back();
    EXPECT_TRUE(pose.carrying);
    EXPECT_EQ(pose.left, nullptr);
    EXPECT_EQ(pose.right, right->Center());
    EXPECT_NE(right->Center(), nullptr);

    EXPECT_TRUE(hands->Give(Spawn(POPCORN)));
    pose = customer->poses.back();
    EXPECT_EQ(pose.left, left->Center());
    EXPECT_EQ(pose.right, right->Center());

    hands->Take(false); // the left hand is asked first
    pose = customer->poses.back();
    EXPECT_TRUE(pose.carrying);
    EXPECT_EQ(pose.left, nullptr);
    EXPECT_EQ(pose.right, right->Center());

    // The left hand is empty by now, so this takes the cola from the right one. A further Take
    // finds nothing and gives null.
    hands->Take(false);
    EXPECT_FALSE(customer->poses.back().carrying);
    EXPECT_EQ(hands->Take(false), nullptr);
}

TEST_F(HandsTest, ItemsGoToTheHandOfTheirKindAndOthersAreRefused) {
    int changes = 0;
    hands->OnChange.Subscribe([&] { ++changes; });
    EXPECT_TRUE(hands->CanTakeItem(COLA));
    EXPECT_TRUE(hands->CanTakeItem(POPCORN));
    EXPECT_FALSE(hands->CanTakeItem(ItemVersion::Box));
    EXPECT_TRUE(hands->IsValidItem(COLA));
    EXPECT_TRUE(hands->HasSpace());
    // Without a capacity the inventory still answers with a finite number.
    EXPECT_EQ(hands->Space(), 32767);

    Item& box = Spawn(ItemVersion::Box);
    EXPECT_FALSE(hands->Give(box));
    EXPECT_EQ(hands->ItemCount(), 0);
    // A refused item must not notify subscribers, since nothing in the hands has changed.
    EXPECT_EQ(changes, 0);

    Item& cola = Spawn(COLA);
    EXPECT_TRUE(hands->Give(cola));
    EXPECT_EQ(right->ItemCount(), 1);
    EXPECT_EQ(left->ItemCount(), 0);
    // The item lands in a stack inside the inventory, yet subscribers of the inventory hear of it
    // once, not twice.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(hands->GetVersionStack(COLA), right);
    EXPECT_EQ(hands->GetVersionStack(ItemVersion::Box), nullptr);
}

TEST_F(HandsTest, AKindWithoutAHandHasATargetThatLeadsNowhere) {
    ItemPoint nowhere = hands->GetTarget(ItemVersion::Box);
    EXPECT_EQ(nowhere.Parent, nullptr);
    ExpectNear(nowhere.Offset, glm::vec3(0));
    // An all-zero quaternion is not the identity, whose w is 1, so this rotation is no usable
    // turn. The null Parent marks the target as leading nowhere.
    EXPECT_EQ(nowhere.Rotation, glm::quat(0, 0, 0, 0));
    ItemPoint cola = hands->GetTarget(COLA);
    EXPECT_EQ(cola.Parent, &right->GetNode());
}

TEST_F(HandsTest, AHandWithoutABodyIsAPlainColumn) {
    const float h = world.kit.cola.VerticalSize;
    for (int i = 0; i < 3; ++i) {
        // The target is read before the item is created and names the place that item will take:
        // the third cola, i = 2, goes to height 2h.
        ExpectNear(right->GetTarget(COLA).Offset, {0, h * static_cast<float>(i), 0});
        right->Create(world.kit.Template(COLA));
        ExpectNear(right->Items().back()->GetTransform().LocalPosition(), {0, h * static_cast<float>(i), 0});
    }
    EXPECT_FALSE(right->Give(Spawn(POPCORN)));
    right->Take(false);
    // Three colas less one leave 2h. The refused popcorn added no height.
    EXPECT_FLOAT_EQ(right->CurrentSize(), 2 * h);
    right->Give(Spawn(COLA));
    EXPECT_FLOAT_EQ(right->CurrentSize(), 3 * h);
}

TEST_F(HandsTest, TheHandsAreSavedByKindInTheOrderOfTheHands) {
    hands->Give(Spawn(POPCORN));
    // An empty hand is still written, with an amount of 0.
    EXPECT_EQ(hands->SaveToText(), R"({"SaveStacks":{"Popcorn":{"Amount":1},"Cola":{"Amount":0}}})");
    EXPECT_EQ(hands->Queue(), SaveFileQueue::Skip);
}

TEST_F(HandsTest, LoadingFillsTheHandsNamedInTheRecord) {
    std::string error;
    // No hand holds boxes, so the 4 boxes are passed over without failing the load. The left hand
    // has no entry and stays empty.
    ASSERT_TRUE(hands->LoadFromText(R"({"SaveStacks":{"Cola":{"Amount":2},"Box":{"Amount":4}}})", error))
        << error;
    EXPECT_EQ(right->ItemCount(), 2);
    EXPECT_EQ(left->ItemCount(), 0);
    EXPECT_EQ(hands->ItemCount(), 2);
    EXPECT_EQ(right->Items()[0]->ItemVersion(), COLA);
    EXPECT_FALSE(hands->LoadFromText(R"({"SaveStacks":[1,2]})", error));
}

TEST_F(HandsTest, BadHandRecordsAreNotTrusted) {
    LogCapture log;
    std::string error;
    // Bad amounts do not fail the load: -4 becomes 0 and 100000 is cut to 500, each with a log
    // line naming the stack and its node.
    ASSERT_TRUE(
        hands->LoadFromText(R"({"SaveStacks":{"Popcorn":{"Amount":-4},"Cola":{"Amount":100000}}})", error))
        << error;
    EXPECT_EQ(left->ItemCount(), 0);
    EXPECT_EQ(right->ItemCount(), 500);
    EXPECT_TRUE(log.Contains("The Popcorn stack of LeftHand: the saved item count -4 is negative"));
    EXPECT_TRUE(log.Contains("The Cola stack of RightHand: the saved item count 100000"));
}

TEST_F(HandsTest, TwoHandsOfOneKindTakeOneItemEachAndOnlyTheFirstIsSaved) {
    // Both hands now accept popcorn, yet a given item goes into the first one alone.
    right->version = POPCORN;
    Item& first = Spawn(POPCORN);
    EXPECT_TRUE(hands->Give(first));
    EXPECT_EQ(left->ItemCount(), 1);
    EXPECT_EQ(right->ItemCount(), 0);
    LogCapture log;
    // The kind is the key in the record, so two popcorn stacks cannot both have an entry. The
    // first one's count of 1 is written and the clash is logged.
    EXPECT_EQ(hands->SaveToText(), R"({"SaveStacks":{"Popcorn":{"Amount":1}}})");
    EXPECT_TRUE(log.Contains("two stacks of Popcorn"));
}

} // namespace
} // namespace mq
