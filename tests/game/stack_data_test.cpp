/*
 * Loads authored records from the default data library and compares them with the values written
 * here, so a changed or unreadable record shows up as a failed test. The pile records run as one
 * parameterised test with a row for each, and a last test checks that component types can be found
 * by name.
 */
#include <ostream>

#include <gtest/gtest.h>

#include "engine/library/library.h"
#include "game/items/stack/storage_stack_config.h"
#include "game/rope/point_body.h"

namespace mq {
namespace {

TEST(StackData, TheCarriedPileSwayIsReadWithItsDragProfile) {
    DataLibrary data(DataLibrary::DefaultRoot());
    const PointBodyConfig& body = data.Record<PointBodyConfig>("$configs/CarriedPileBody");
    EXPECT_EQ(body.ConstApplyCount, 5);
    EXPECT_FLOAT_EQ(body.Drag, 0.8f);
    EXPECT_EQ(body.Resolution, 20);
    EXPECT_FLOAT_EQ(body.OffDistance, 2.0f);
    EXPECT_EQ(body.Gravity, glm::vec3(0, -1, 0));
    // Light damping at the base, full at the tip.
    EXPECT_FLOAT_EQ(body.DragCurve.Evaluate(0), 0.3f);
    EXPECT_FLOAT_EQ(body.DragCurve.Evaluate(1), 1.0f);
}

struct PileRecord {
    const char* name;
    // GoogleTest finds this overload and prints a failing row by its name instead of its raw
    // bytes.
    friend void PrintTo(const PileRecord& c, std::ostream* os) { *os << c.name; }
    ItemVersion version;
    size_t slots;
    bool fromOwner;
    int level;
    int limit;
};

class StackDataPiles : public ::testing::TestWithParam<PileRecord> {};

TEST_P(StackDataPiles, EveryAuthoredPileRecordLoads) {
    const PileRecord& r = GetParam();
    DataLibrary data(DataLibrary::DefaultRoot());
    const StorageStackConfig& config = data.Record<StorageStackConfig>(std::string("$configs/") + r.name);
    EXPECT_EQ(config.Version, r.version);
    EXPECT_EQ(config.Offsets().size(), r.slots);
    EXPECT_EQ(config.StackLimitIsRandom, r.fromOwner);
    // The level is set on a clone, because the record is const here and must keep its own state.
    LeveledInt limit = config.StackLimit.Clone();
    limit.SetLevel(r.level);
    EXPECT_EQ(limit.Value(), r.limit);
}

// A row reads name, kind, slots, capacity from owner, level, limit: ProjectorStack has 4 slots and
// a limit of 8 at level 1. The name is both the record's key under $configs/ and the test's
// suffix, so it must be unique and made of characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(
    Records, StackDataPiles,
    ::testing::Values(PileRecord{"ProjectorStack", ItemVersion::MovieDisc, 4, false, 1, 8},
                      PileRecord{"ShipInputStack", ItemVersion::MovieDisc, 4, false, 1, 10},
                      PileRecord{"ShippingBoxStack", ItemVersion::MovieDisc, 1, false, 0, 4},
                      PileRecord{"TruckStack", ItemVersion::Box, 6, true, 0, 1},
                      PileRecord{"SeatColaStack", ItemVersion::Cola, 1, false, 0, 2},
                      PileRecord{"SeatPopcornStack", ItemVersion::Popcorn, 1, false, 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StackData, PilesInventoriesAndRopesLoadByName) {
    // The registry is asked by string, so renaming a component without its registered name being
    // kept fails here.
    for (const char* name : {"ItemStack", "InvTrigger", "InventoryController", "ItemVersionStack",
                             "MultiStackInventory", "PointBody", "PointQueue", "BossRoom", "HRRoom"})
        EXPECT_NE(ComponentRegistry::Find(name), nullptr) << name;
}

} // namespace
} // namespace mq
