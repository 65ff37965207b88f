/*
 * Checks what a pile writes to its save record and what it makes of good, unreadable and
 * impossible records. Loading has two stages: LoadFromText fills the pile at once, and the first
 * frame afterwards trims it to the capacity in force by then, so a test that cares about the limit
 * must step a frame before counting. A record that does not parse makes the load fail, while a
 * parsed one with a senseless kind or count loads as far as it can and logs an error. The last
 * test sends such records through the save manager for a whole level.
 */
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/store/pref_store.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_manager.h"
#include "tests/game/stack_test_kit.h"

namespace mq {
namespace {

using test::ExpectNear;
using test::Limits;
using test::StackWorld;

struct PileSaveTest : ::testing::Test {
    // Declared before the world so that it is destroyed after it: MakePile hands the pile this
    // object's address. A second call to Pile rewrites the same config.
    StorageStackConfig config;
    StackWorld world;

    ItemStack* Pile(std::vector<int32_t> limits, std::string id = "Stk_Test") {
        config.stackSize = {2, 1};
        config.StackLimit = Limits(std::move(limits));
        return world.MakePile(config, std::move(id));
    }
};

TEST_F(PileSaveTest, ThePileWritesItsBottomKindAndCountInKeyOrder) {
    ItemStack* pile = Pile({10});
    // The text is compared exactly, so key order and spacing matter. An empty pile writes kind 0
    // with count 0.
    EXPECT_EQ(pile->SaveToText(), R"({"ItemType":0,"Amount":0})");
    for (int i = 0; i < 6; ++i)
        pile->CreateObject(world.kit.Template(ItemVersion::MovieDisc), nullptr, true);
    EXPECT_EQ(pile->SaveToText(), R"({"ItemType":1,"Amount":6})");
    pile->SaveItemContents = false;
    // The six discs are still on the pile here; the flag alone makes it write the record of an
    // empty one.
    EXPECT_EQ(pile->SaveToText(), R"({"ItemType":0,"Amount":0})");
    EXPECT_EQ(pile->Queue(), SaveFileQueue::Run);
    EXPECT_EQ(pile->SaveFileIdentifier(), "Stk_Test");
}

TEST_F(PileSaveTest, ASavedPileComesBackInItsSlotsWithoutFlights) {
    ItemStack* pile = Pile({10});
    std::string error;
    ASSERT_TRUE(pile->LoadFromText(R"({"ItemType":4,"Amount":3})", error)) << error;
    ASSERT_EQ(pile->ItemCount(), 3);
    const float h = world.kit.box.VerticalSize;
    // The grid is two columns by one row, so the third box starts a second layer one box height
    // up. No frame has run, so the boxes must be in place as soon as loading returns.
    const glm::vec3 places[] = {{-0.4f, 0, 0}, {0.4f, 0, 0}, {-0.4f, h, 0}};
    for (int i = 0; i < 3; ++i) {
        Item* box = pile->Items()[static_cast<size_t>(i)].Get();
        EXPECT_EQ(box->ItemVersion(), ItemVersion::Box);
        EXPECT_FALSE(box->IsBeingSent());
        ExpectNear(box->GetTransform().LocalPosition(), places[i]);
    }
}

TEST_F(PileSaveTest, AnUnreadableRecordLeavesThePileAsItWas) {
    ItemStack* pile = Pile({10});
    std::string error;
    // A word where a number belongs fails the whole load, and the valid count beside it is not
    // used.
    EXPECT_FALSE(pile->LoadFromText(R"({"ItemType":"discs","Amount":3})", error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(pile->IsEmpty());
}

// One record and the item counts expected at both stages of loading. The error is text looked for
// in the log, not the message LoadFromText hands back, since these records all load successfully.
struct BadCase {
    const char* name;
    // GoogleTest finds this by argument lookup and prints the case's name instead of its bytes. As
    // a friend it is no member, so the brace lists below still initialise the fields in order.
    friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
    std::vector<int32_t> limits;
    int raiseTo; // the level the station sets after loading
    const char* record;
    int loaded;  // right after loading
    int started; // after the first frame
    const char* error;
};

class BadPileSave : public PileSaveTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadPileSave, IsNotTrustedBeyondWhatThePileCanHold) {
    const BadCase& c = GetParam();
    LogCapture log;
    ItemStack* pile = Pile(c.limits, "Stk_Suspect");
    std::string error;
    ASSERT_TRUE(pile->LoadFromText(c.record, error)) << error;
    EXPECT_EQ(pile->ItemCount(), c.loaded);
    // The level has to be set between loading and the first frame, because the trim uses the
    // capacity at that frame. With limits {6, 8}, a count of 9 ends as 8 at level 1 but as 6 at
    // level 0.
    pile->StackLimit.SetLevel(c.raiseTo);
    world.Frames(1);
    EXPECT_EQ(pile->ItemCount(), c.started);
    if (*c.error) {
        EXPECT_TRUE(log.Contains("Stk_Suspect")) << log.Text();
        EXPECT_TRUE(log.Contains(c.error)) << log.Text();
    } else {
        // A case without an error text must not log any error at all, so a valid record cannot
        // pass while complaining.
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
    }
}

// The huge count is cut to 500 during loading itself, as an unlimited pile has no capacity to trim
// it by later. A count of 7 against {6, 8} at level 1 shows that the first level's 6 is not
// applied too early.
INSTANTIATE_TEST_SUITE_P(
    Records, BadPileSave,
    ::testing::Values(
        BadCase{"UnknownKind", {6}, 0, R"({"ItemType":9,"Amount":3})", 0, 0, "kind 9 is not a kind of item"},
        BadCase{"NoKind", {6}, 0, R"({"ItemType":0,"Amount":3})", 0, 0, "kind 0 is not a kind of item"},
        BadCase{"NegativeKind", {6}, 0, R"({"ItemType":-1,"Amount":3})", 0, 0, "kind -1"},
        BadCase{"NegativeCount", {6}, 0, R"({"ItemType":1,"Amount":-2})", 0, 0, "count -2 is negative"},
        BadCase{"HugeCountOnAnUnlimitedPile",
                {-1},
                0,
                R"({"ItemType":1,"Amount":2000000000})",
                500,
                500,
                "count 2000000000 is more than it can hold"},
        BadCase{"AboveTheCapacityTheStationGives",
                {6, 8},
                1,
                R"({"ItemType":1,"Amount":9})",
                9,
                8,
                "more than its capacity of 8"},
        BadCase{"AboveTheFirstCapacity",
                {6, 8},
                0,
                R"({"ItemType":1,"Amount":9})",
                9,
                6,
                "more than its capacity of 6"},
        BadCase{"WithinTheCapacityTheStationGives", {6, 8}, 1, R"({"ItemType":1,"Amount":7})", 7, 7, ""},
        BadCase{"AKindWithNoCount", {6}, 0, R"({"ItemType":3,"Amount":0})", 0, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PileSaveInLevel, ABadPileLoadsEmptyAndTheRestOfTheLevelLoads) {
    StorageStackConfig config;
    config.StackLimit = Limits({4});
    StackWorld world;
    Node* levelNode = &world.level->GetNode();
    // Unlike the kit's MakePile, this puts the pile under the level node, where the save manager
    // searches, and leaves loading to LoadAll. The id must match a key in the document below.
    auto pileUnder = [&](const char* id) {
        auto tree = std::make_unique<Node>(id);
        auto* pile = tree->AddComponent<ItemStack>();
        test::SetRecord(*pile, "Config", &config);
        pile->saveFileIdentifier = id;
        return world.scene.Adopt(std::move(tree), levelNode)->GetComponent<ItemStack>();
    };
    ItemStack* bad = pileUnder("Stk_Bad");
    ItemStack* good = pileUnder("Stk_Good");
    ItemStack* greedy = pileUnder("Stk_Greedy");

    PrefStore store = PrefStore::OpenInMemory();
    SaveData document;
    document.Data = {
        {"Stk_Bad", R"({"ItemType":42,"Amount":5})"},
        {"Stk_Good", R"({"ItemType":4,"Amount":2})"},
        {"Stk_Greedy", R"({"ItemType":1,"Amount":100000})"},
        {"__Game", R"({"PlayerSave":null,"AISaves":[],"soundSetting":false,"hapticSetting":true})"}};
    // The document has to be in the store before LoadAll(0), which reads slot 0.
    store.SetString(SaveManager::GetKey(0), WriteSaveData(document));
    SaveManager saves(store);
    saves.AddSearchParent(*levelNode);
    LogCapture log;
    saves.LoadAll(0);
    // Needed for the greedy pile, whose count comes down to its limit of 4 only in the first
    // frame.
    world.Frames(1);

    EXPECT_TRUE(bad->IsEmpty());
    EXPECT_TRUE(log.Contains("Stk_Bad: the saved item kind 42"));
    EXPECT_EQ(good->ItemCount(), 2);
    EXPECT_EQ(greedy->ItemCount(), 4);
    EXPECT_TRUE(log.Contains("Stk_Greedy"));
}

} // namespace
} // namespace mq
