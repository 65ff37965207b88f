/*
 * Checks the pile a character carries: what it accepts, the order items leave in, where they sit,
 * how it is saved, and the sounds and vibrations it causes. Tests build a carrier in a StackWorld,
 * then either Give spawned items, as a pile's hand-over does, or Fill the inventory, as restoring
 * does. Limits come from the carrier's capacity, and effects are read back from the carrier's
 * recorded poses, the log, the audio sources and the haptics device. The last test covers the
 * staff rooms that hold the capacity values.
 */
#include <ostream>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/buildings/rooms/boss_room.h"
#include "game/buildings/rooms/hr_room.h"
#include "game/presentation/sound/haptic_manager.h"
#include "game/presentation/sound/sound_manager.h"
#include "tests/game/stack_test_kit.h"

namespace mq {
namespace {

using test::ExpectNear;
using test::StackWorld;
using test::TestCarrier;

const ItemVersion DISC = ItemVersion::MovieDisc;
const ItemVersion BOX = ItemVersion::Box;

struct InventoryTest : ::testing::Test {
    StackWorld world;

    // An item on its way into the inventory, as a pile's Take hands it over.
    Item& Spawn(ItemVersion kind) {
        return *ObjectPool::SpawnObject(world.kit.Template(kind), world.scene.CreateNode("Loose"));
    }
    // Works only for an inventory with the TestCarrier on its own node, as MakeCarrier sets it up.
    // A carrier higher in the tree is not found here, although the inventory itself would find it.
    TestCarrier& CarrierOf(InventoryController& inventory) {
        return *inventory.GetNode().GetComponent<TestCarrier>();
    }
};

TEST_F(InventoryTest, TheCapacityIsTruncatedAndAFullPileTakesNoKind) {
    InventoryController* inventory = world.MakeCarrier(5.9f, glm::vec3(0), false);
    EXPECT_EQ(inventory->Space(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(inventory->CanTakeItem(DISC));
        inventory->Give(Spawn(DISC));
    }
    EXPECT_FALSE(inventory->HasSpace());
    // Goes through every kind, the carried disc included: a full pile refuses even the kind it
    // already holds.
    for (size_t kind = 0; kind < ITEM_VERSION_COUNT; ++kind)
        EXPECT_FALSE(inventory->CanTakeItem(static_cast<ItemVersion>(kind)));
    // Space is worked out from the carrier's present capacity, not from a copy taken at set-up: 7
    // less the 5 items held leaves 2.
    CarrierOf(*inventory).capacity.value = 7; // an upgrade counts at once
    EXPECT_EQ(inventory->Space(), 2);
}

// CanTakeItem asks whether an item may be added, IsValidItem whether the pile holds that kind now.
// Give enforces neither, so a caller has to ask CanTakeItem first or it will mix kinds, as the box
// on top of a disc shows.
TEST_F(InventoryTest, OneKindAtATimeButGivingItselfDoesNotCheck) {
    InventoryController* inventory = world.MakeCarrier(5, glm::vec3(0), false);
    inventory->Give(Spawn(DISC));
    EXPECT_TRUE(inventory->IsValidItem(DISC));
    EXPECT_FALSE(inventory->CanTakeItem(BOX));
    EXPECT_FALSE(inventory->IsValidItem(BOX));
    EXPECT_TRUE(inventory->Give(Spawn(BOX)));
    EXPECT_EQ(inventory->ItemCount(), 2);
    inventory->Take(false);
    inventory->Take(false);
    // Version alone does not tell whether anything is carried. The pile is empty here, yet it
    // still names the disc, while IsValidItem says no and a box is welcome again.
    EXPECT_EQ(inventory->Version(), DISC); // kept after emptying
    EXPECT_FALSE(inventory->IsValidItem(DISC));
    EXPECT_TRUE(inventory->CanTakeItem(BOX));
}

TEST_F(InventoryTest, LastInFirstOutAndTheCarryPoseFollowsTheFirstAndLastItem) {
    InventoryController* inventory = world.MakeCarrier(5, glm::vec3(0), false);
    TestCarrier& carrier = CarrierOf(*inventory);
    Item* given[3] = {&Spawn(DISC), &Spawn(DISC), &Spawn(DISC)};
    for (Item* item : given)
        inventory->Give(*item);
    // Three gives, one pose: the character is told only when the pile goes from empty to carrying.
    // Its hands go to the targets of the bottom item, so later items leave the pose alone.
    ASSERT_EQ(carrier.poses.size(), 1u);
    EXPECT_TRUE(carrier.poses[0].carrying);
    EXPECT_EQ(carrier.poses[0].left, given[0]->LeftTarget.Get());
    EXPECT_EQ(carrier.poses[0].right, given[0]->RightTarget.Get());

    EXPECT_EQ(inventory->Take(false), given[2]);
    EXPECT_EQ(carrier.poses.size(), 1u);
    EXPECT_EQ(inventory->Take(false), given[1]);
    // The last item leaves as trash, which changes neither the order nor the result. Emptying the
    // pile raises the second pose, with no hand target.
    EXPECT_EQ(inventory->Take(true), given[0]);
    ASSERT_EQ(carrier.poses.size(), 2u);
    EXPECT_FALSE(carrier.poses[1].carrying);
    EXPECT_EQ(carrier.poses[1].left, nullptr);

    LogCapture log;
    // Taking from an empty pile is reported in the log and returns null, so callers have to check
    // the result.
    EXPECT_EQ(inventory->Take(false), nullptr);
    EXPECT_TRUE(log.Contains("no item to hand out"));
}

TEST_F(InventoryTest, EveryChangeIsRaised) {
    InventoryController* inventory = world.MakeCarrier(5, glm::vec3(0), false);
    int changes = 0;
    inventory->OnChange.Subscribe([&] { ++changes; });
    inventory->Give(Spawn(DISC));
    world.Fill(*inventory, DISC, 2);
    inventory->Take(false);
    // One for the Give, two for the filled discs and one for the Take: restored items raise the
    // event one by one, just like given ones.
    EXPECT_EQ(changes, 4);
}

TEST_F(InventoryTest, WithoutABodyItemsLandOnARigidColumn) {
    // Started before the carrier exists, so the message about the absent body is caught whenever
    // start-up logs it.
    LogCapture log;
    InventoryController* inventory = world.MakeCarrier(5, glm::vec3(0), false);
    world.Frames(1);
    EXPECT_TRUE(log.Contains("has no pointBody"));
    // GetTarget tells where the next item will go, so an empty pile answers with the inventory's
    // own origin. After two boxes the answer is two box heights up, while the second box itself
    // rests at one.
    ItemPoint first = inventory->GetTarget(DISC);
    EXPECT_EQ(first.Parent, &inventory->GetNode());
    ExpectNear(first.Offset, glm::vec3(0));
    world.Fill(*inventory, BOX, 2);
    ExpectNear(inventory->GetTarget(BOX).Offset, {0, 2 * world.kit.box.VerticalSize, 0});
    ExpectNear(inventory->Items()[1]->GetTransform().LocalPosition(), {0, world.kit.box.VerticalSize, 0});
}

TEST_F(InventoryTest, TheBodyHangsInLevelSpaceAndSpacesItemsByTheFirstItem) {
    InventoryController* inventory = world.MakeCarrier(5, {3, 0, 1});
    PointBody* body = inventory->pointBody.Get();
    // The body moves to the level's inventory parent during start-up, so a frame has to pass
    // before its parent and position are checked.
    world.Frames(1);
    EXPECT_EQ(body->GetNode().Parent(), world.level->InventoryParent.Get());
    EXPECT_TRUE(body->Rope().IsLoaded());
    // An upright reference point gives no direction to hang behind it: the base is on it.
    ExpectNear(body->GetTransform().Position(), {3, 1, 0.7f});

    // With a body, items are parented to the body's node instead of the inventory's, so they
    // follow the rope rather than the character directly.
    EXPECT_EQ(inventory->GetTarget(DISC).Parent, &body->GetNode());
    inventory->Give(Spawn(DISC));
    // Taken from the first item's IKOffset when it arrives.
    EXPECT_FLOAT_EQ(body->Rope().ReferenceDistance(), world.kit.disc.IKOffset);
    inventory->Give(Spawn(DISC));
    inventory->Give(Spawn(DISC));
    // The rope keeps the items below the top one, plus the extra length.
    EXPECT_FLOAT_EQ(body->Rope().FullLength(),
                    2 * world.kit.disc.VerticalSize + PointBodyConfig{}.OffDistance);
}

TEST_F(InventoryTest, TheCarryingCharacterIsFoundOnTheObjectOrAbove) {
    auto tree = std::make_unique<Node>("Worker");
    tree->AddComponent<TestCarrier>()->capacity = test::FixedValue(3);
    // The inventory sits on a child while the carrier is on the root, so the capacity of 3 can
    // only be reached by searching upwards.
    auto* inventory = tree->CreateChild("Hands")->AddComponent<InventoryController>();
    world.scene.Adopt(std::move(tree));
    inventory->LoadDefault();
    EXPECT_EQ(inventory->Space(), 3);
    EXPECT_NE(inventory->Character(), nullptr);

    // Without a carrier there is no capacity to go by, and the inventory reports no space rather
    // than unlimited space.
    InventoryController* alone = world.scene.CreateNode("Alone")->AddComponent<InventoryController>();
    alone->LoadDefault();
    EXPECT_EQ(alone->Character(), nullptr);
    EXPECT_FALSE(alone->HasSpace());
}

TEST_F(InventoryTest, ThePileIsSavedAsItsBottomKindAndCount) {
    InventoryController* inventory = world.MakeCarrier(5, glm::vec3(0), false);
    EXPECT_EQ(inventory->SaveToText(), R"({"ItemType":0,"Amount":0})");
    world.Fill(*inventory, BOX, 3);
    // The kind is stored as the enum's number, 4 for a box. Renumbering ItemVersion would
    // therefore change what existing saves load as.
    EXPECT_EQ(inventory->SaveToText(), R"({"ItemType":4,"Amount":3})");
    EXPECT_EQ(inventory->Queue(), SaveFileQueue::Skip);
    EXPECT_EQ(inventory->SaveFileIdentifier(), "");

    InventoryController* copy = world.MakeCarrier(5, glm::vec3(0), false);
    std::string error;
    ASSERT_TRUE(copy->LoadFromText(inventory->SaveToText(), error)) << error;
    EXPECT_EQ(copy->ItemCount(), 3);
    EXPECT_EQ(copy->Version(), BOX);
    // Loading goes through the same change from empty to carrying as a Give, so a restored
    // character holds its arms up at once.
    EXPECT_TRUE(CarrierOf(*copy).poses.back().carrying);
}

struct BadInventoryCase {
    const char* name;
    // GoogleTest finds this by argument lookup and prints the case's name instead of its raw
    // bytes.
    friend void PrintTo(const BadInventoryCase& c, std::ostream* os) { *os << c.name; }
    float capacity;
    bool hasCapacity;
    const char* record;
    int loaded;
    const char* error;
};

class BadInventorySave : public InventoryTest, public ::testing::WithParamInterface<BadInventoryCase> {};

// A record that asks too much is no failure: LoadFromText still returns true, loads what is
// allowed and logs the reason. The carrier is built by hand because hasCapacity has to be set
// before the inventory looks for it, and its node name appears in the message.
TEST_P(BadInventorySave, LoadsNoMoreThanTheCharacterCanCarry) {
    const BadInventoryCase& c = GetParam();
    auto tree = std::make_unique<Node>("Carrier");
    auto* carrier = tree->AddComponent<TestCarrier>();
    carrier->capacity = test::FixedValue(c.capacity);
    carrier->hasCapacity = c.hasCapacity;
    auto* inventory = tree->AddComponent<InventoryController>();
    world.scene.Adopt(std::move(tree));
    LogCapture log;
    std::string error;
    ASSERT_TRUE(inventory->LoadFromText(c.record, error)) << error;
    EXPECT_EQ(inventory->ItemCount(), c.loaded);
    // An empty text stands for a record that must load without logging any error.
    if (*c.error) {
        EXPECT_TRUE(log.Contains("The inventory of Carrier")) << log.Text();
        EXPECT_TRUE(log.Contains(c.error)) << log.Text();
    } else {
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
    }
}

// The count is cut to the truncated capacity: 12 asked with 5.9 gives 5. A negative count or an
// unknown kind loads nothing. When the carrier has no capacity, a fixed ceiling of 500 applies, so
// a count of 100000 cannot flood the scene.
INSTANTIATE_TEST_SUITE_P(
    Records, BadInventorySave,
    ::testing::Values(BadInventoryCase{"WithinCapacity", 5, true, R"({"ItemType":1,"Amount":4})", 4, ""},
                      BadInventoryCase{"AboveCapacity", 5.9f, true, R"({"ItemType":1,"Amount":12})", 5,
                                       "count 12 is more"},
                      BadInventoryCase{"Negative", 5, true, R"({"ItemType":1,"Amount":-1})", 0, "negative"},
                      BadInventoryCase{"UnknownKind", 5, true, R"({"ItemType":77,"Amount":2})", 0, "kind 77"},
                      BadInventoryCase{"NoCapacityToGoBy", 0, false, R"({"ItemType":1,"Amount":100000})", 500,
                                       "count 100000"}),
    [](const auto& info) { return std::string(info.param.name); });

// What the carrier's pile sounds like. Each step gives, takes or restores one item; each heard
// sound is a step of a rising series.
struct PileStep {
    enum { Give, Take, TakeAsTrash, Create } action;
    // Stays None for both kinds of take, which remove whatever is on top.
    ItemVersion kind = ItemVersion::None; // of the item given or restored
};
struct HeardSound {
    SoundType type;
    // Steps count from zero, so the first sound of a series has the base pitch and step 4 of 5
    // plays at 1.8.
    int step, of; // step of a series of `of`
};
struct PileSoundCase {
    const char* name;
    friend void PrintTo(const PileSoundCase& c, std::ostream* os) { *os << c.name; }
    bool player;
    std::vector<PileStep> steps;
    std::vector<HeardSound> heard;
    // Counted apart from the sounds, because a silent move can still vibrate.
    int vibrations;
};

class PileSounds : public InventoryTest, public ::testing::WithParamInterface<PileSoundCase> {
protected:
    static AudioData Sound(SoundType type) {
        AudioData d;
        d.soundType = type;
        d.clip.layers.push_back({});
        // A range from 1 to 2 makes the expected pitch simply 1 + step / of.
        d._pitchRangeIncremental = {1.0f, 2.0f};
        return d;
    }
    AudioData transfer = Sound(SoundType::ItemTransfer);
    AudioData pick = Sound(SoundType::TrashPick);
    AudioData dispose = Sound(SoundType::TrashDispose);
    SoundManager* sound = nullptr;

    void SetUp() override {
        Node managers("Managers");
        // The sound manager keeps pointers to the fixture's own AudioData, so the copy made by
        // Instantiate plays the same three sounds. The local tree is gone when SetUp returns,
        // which is why the manager is taken from the instance.
        managers.AddComponent<SoundManager>()->_sounds = {&transfer, &pick, &dispose};
        managers.AddComponent<HapticManager>();
        sound = world.scene.Instantiate(managers)->GetComponent<SoundManager>();
    }
};

// Plays the steps on one carrier without advancing time, then compares the audio sources with the
// expected series one by one.
TEST_P(PileSounds, ThePlayersPileSoundsARisingSeriesAndVibrates) {
    const PileSoundCase& c = GetParam();
    const glm::vec3 at(3, 0, 1);
    InventoryController* inventory = world.MakeCarrier(5.9f, at, false);
    // Set before the first step, because it decides whether the pile sounds and vibrates at all.
    CarrierOf(*inventory).player = c.player;
    for (const PileStep& step : c.steps) {
        switch (step.action) {
        case PileStep::Give:
            inventory->Give(Spawn(step.kind));
            break;
        case PileStep::Take:
            inventory->Take(false);
            break;
        case PileStep::TakeAsTrash:
            inventory->Take(true);
            break;
        case PileStep::Create:
            world.Fill(*inventory, step.kind, 1);
            break;
        }
    }
    // No time has passed, so every sound still plays on a source of its own, in order.
    std::vector<AudioSource*> sources;
    sound->GetNode().GetComponentsInChildren(sources, true);
    // Has to stop the test on a mismatch, since the loop below uses the source's index to read the
    // expected sounds.
    ASSERT_EQ(sources.size(), c.heard.size());
    for (size_t i = 0; i < sources.size(); ++i) {
        const HeardSound& h = c.heard[i];
        SCOPED_TRACE(i);
        EXPECT_TRUE(sources[i]->IsPlaying());
        EXPECT_EQ(sources[i]->clip, sound->Clip(h.type));
        EXPECT_FLOAT_EQ(sources[i]->pitch, 1.0f + static_cast<float>(h.step) / static_cast<float>(h.of));
        ExpectNear(sources[i]->GetTransform().Position(), at);
    }
    EXPECT_EQ(world.scene.Service<HapticsService>().Device().Calls().size(),
              static_cast<size_t>(c.vibrations));
    for (const Haptics::Call& call : world.scene.Service<HapticsService>().Device().Calls())
        EXPECT_EQ(call.kind, Haptics::Kind::SoftImpact);
}

const PileStep GIVE_DISC{PileStep::Give, DISC}, GIVE_BOX{PileStep::Give, BOX},
    GIVE_COLA{PileStep::Give, ItemVersion::Cola}, GIVE_POPCORN{PileStep::Give, ItemVersion::Popcorn},
    GIVE_TRASH{PileStep::Give, ItemVersion::Trash}, TAKE{PileStep::Take},
    TAKE_AS_TRASH{PileStep::TakeAsTrash}, RESTORE_DISC{PileStep::Create, DISC};
const SoundType TRANSFER = SoundType::ItemTransfer, PICK = SoundType::TrashPick,
                DISPOSE = SoundType::TrashDispose;

INSTANTIATE_TEST_SUITE_P(
    Steps, PileSounds,
    ::testing::Values(
        // The capacity, 5.9, truncated is the length of a series of gives; a take goes on with
        // the series it finds, and the sixth sound of a series starts a new one at the bottom.
        PileSoundCase{"GivesClimbAndTakesCarryOn",
                      true,
                      {GIVE_DISC, GIVE_DISC, GIVE_DISC, GIVE_DISC, TAKE, TAKE},
                      {{TRANSFER, 0, 5},
                       {TRANSFER, 1, 5},
                       {TRANSFER, 2, 5},
                       {TRANSFER, 3, 5},
                       {TRANSFER, 4, 5},
                       {TRANSFER, 0, 3}},
                      6},
        // A new kind of sound starts its own series; a take's series is as long as the pile was.
        PileSoundCase{"TakesCountThePileBeforeTheTake",
                      true,
                      {GIVE_BOX, GIVE_BOX, TAKE_AS_TRASH, TAKE},
                      {{TRANSFER, 0, 5}, {TRANSFER, 1, 5}, {DISPOSE, 0, 2}, {TRANSFER, 0, 1}},
                      4},
        PileSoundCase{"TrashIsPickedAndDisposed",
                      true,
                      {GIVE_TRASH, GIVE_TRASH, TAKE},
                      {{PICK, 0, 5}, {PICK, 1, 5}, {DISPOSE, 0, 2}},
                      3},
        // Snacks move silently, but still vibrate; into a bin they sound like trash.
        PileSoundCase{"SnacksAreSilentUntilBinned",
                      true,
                      {GIVE_COLA, GIVE_POPCORN, TAKE, TAKE_AS_TRASH},
                      {{DISPOSE, 0, 1}},
                      4},
        PileSoundCase{
            "AWorkersPileIsSilentAndStill", false, {GIVE_DISC, GIVE_TRASH, TAKE, TAKE_AS_TRASH}, {}, 0},
        // Restoring a save neither sounds nor vibrates.
        PileSoundCase{"RestoringIsSilent", true, {RESTORE_DISC, RESTORE_DISC, TAKE}, {{TRANSFER, 0, 2}}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StaffRooms, HoldTheCarryingCapacitiesAtLevelZeroAndSayWhenTheyHaveNone) {
    Scene scene;
    auto tree = std::make_unique<Node>("Rooms");
    auto* boss = tree->AddComponent<BossRoom>();
    // Set before the tree is adopted, because the room works out its value from the curve when it
    // enters the scene. At level 0 the first key applies: 5 here, 3 for the other room.
    boss->PlayerCapacity.valueCurve = Curve({{0, 5, 1, 1}, {10, 15, 1, 1}});
    tree->AddComponent<HRRoom>()->AICapacity.valueCurve = Curve({{0, 3, 1, 1}, {7, 10, 1, 1}});
    Node* rooms = scene.Adopt(std::move(tree));
    EXPECT_FLOAT_EQ(rooms->GetComponent<BossRoom>()->PlayerCapacity.value, 5);
    EXPECT_FLOAT_EQ(rooms->GetComponent<HRRoom>()->AICapacity.value, 3);
    EXPECT_EQ(BossRoom::Instance(), rooms->GetComponent<BossRoom>());

    LogCapture log;
    // This node is already in the scene, so each room starts up as it is added, with an empty
    // curve. The log capture therefore has to come first.
    Node* bare = scene.CreateNode("Bare");
    bare->AddComponent<BossRoom>();
    bare->AddComponent<HRRoom>();
    EXPECT_TRUE(log.Contains("no PlayerCapacity curve"));
    EXPECT_TRUE(log.Contains("no AICapacity curve"));
}

} // namespace
} // namespace mq
