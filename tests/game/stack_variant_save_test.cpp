/*
 * Round-trips the contents of factory, storage and cash piles through their saved text. The tests
 * build piles in a VariantWorld, load a JSON record into them, run frames and compare the item
 * count, the text written back, the captured log or the cash balance. Good records have to come
 * back unchanged, while bad ones still load, with a corrected count and an error.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/game/stack_variant_test_kit.h"

namespace mq {
namespace {

using test::Limits;
using test::VariantWorld;

struct VariantSaveTest : ::testing::Test {
    VariantWorld world;
    FactoryStackConfig factoryConfig;
    StorageStackConfig storageConfig;
    ResourceStackConfig cashConfig;

    VariantSaveTest() {
        factoryConfig.StackLimit = Limits({6});
        factoryConfig.productTemplate = const_cast<Item*>(&world.kit.Template(ItemVersion::MovieDisc));
        factoryConfig.ProductionTime.values = SharedArray<float>(std::vector<float>{1});
        storageConfig.Version = ItemVersion::MovieDisc;
        storageConfig.StackLimit = Limits({6});
        cashConfig.StackLimit = Limits({-1});
        cashConfig.bundleTemplate = static_cast<ResourceItem*>(const_cast<Item*>(&world.kit.Cash()));
    }
    // A fresh pile of each kind, loaded from `record`.
    ItemStack* Loaded(int kind, const std::string& record, std::string id) {
        // Kind 0 is a factory pile, 1 a storage pile and 2 a cash pile. Another value would leave
        // the pointer null for the load below, so the case tables keep to these three.
        ItemStack* pile = nullptr;
        if (kind == 0) pile = world.MakeZonedPile<FactoryStack>(factoryConfig, id);
        if (kind == 1) pile = world.MakeZonedPile<StorageStack>(storageConfig, id);
        if (kind == 2) pile = world.MakeZonedPile<ResourceStack>(cashConfig, id);
        std::string error;
        // Holds for the bad records too: a wrong amount or kind shows up in the log, while
        // LoadFromText still returns true.
        EXPECT_TRUE(pile->LoadFromText(record, error)) << error;
        return pile;
    }
};

TEST_F(VariantSaveTest, EachKindOfPileWritesAndRestoresItsContents) {
    struct Case {
        int kind;
        const char* record;
        int count;
    };
    const Case cases[] = {
        {0, R"({"ItemType":1,"Amount":4})", 4},
        {1, R"({"ItemType":1,"Amount":6})", 6},
        {2, R"({"ItemType":0,"Amount":37})", 37}, // cash bundles are of no carried kind
        {2, R"({"ItemType":0,"Amount":0})", 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string id = "Stk_" + std::to_string(n++);
        LogCapture log;
        ItemStack* pile = Loaded(c.kind, c.record, id);
        world.Frames(1);
        EXPECT_EQ(pile->ItemCount(), c.count) << id;
        EXPECT_EQ(pile->SaveToText(), c.record) << id;
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
    }
}

TEST_F(VariantSaveTest, BadRecordsAreClampedOrEmptiedWithAnErrorNamingThePile) {
    struct Case {
        int kind;
        const char* record;
        int count;
    };
    // With room for 6, an amount of 40 becomes 6 and -3 becomes 0. The cash pile's limit is -1, so
    // its 100000 is cut to 500 by a different bound.
    const Case cases[] = {
        {0, R"({"ItemType":1,"Amount":40})", 6},       // more than the capacity
        {1, R"({"ItemType":1,"Amount":-3})", 0},       // negative
        {2, R"({"ItemType":0,"Amount":100000})", 500}, // beyond any trusted count
        {2, R"({"ItemType":3,"Amount":5})", 0},        // popcorn on a cash pile
        {0, R"({"ItemType":9,"Amount":2})", 0},        // no such kind
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string id = "Stk_Bad_" + std::to_string(n++);
        // Opened before the load, so that errors from the load and from the frame after it both
        // count.
        LogCapture log;
        ItemStack* pile = Loaded(c.kind, c.record, id);
        world.Frames(1);
        EXPECT_EQ(pile->ItemCount(), c.count) << id;
        EXPECT_GE(log.Count(LogLevel::Error), 1) << id;
        EXPECT_TRUE(log.Contains(id)) << log.Text();
    }
}

TEST_F(VariantSaveTest, ARestoredCashPilePaysOutLikeAFilledOne) {
    ItemStack* pile = Loaded(2, R"({"ItemType":0,"Amount":6})", "Stk_Counter_Cash");
    Player* player = world.MakePayee();
    const uint64_t before = world.Cash();
    // The zone reaches 1 unit from the origin and the payee waits at x = 20, so this move is what
    // brings the player into it.
    VariantWorld::Place(*player, {0, 0, 0});
    world.Frames(40);
    world.Land();
    EXPECT_TRUE(pile->IsEmpty());
    EXPECT_EQ(world.Cash(), before + 6);
}

} // namespace
} // namespace mq
