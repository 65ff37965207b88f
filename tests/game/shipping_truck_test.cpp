// The truck dock on the cinema level: trucks from the moment the counter is built, their loads,
// one payment each, the pause before the next, wheels and doors, and the dock after a restart,
// damaged records included.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/cinema/shipping/shipping_truck_storage_ui_controller.h"
#include "game/cinema/shipping/wheel_spin.h"
#include "game/presentation/ui/ui_manager.h"
#include "tests/game/shipping_test_kit.h"

namespace mq::test {
namespace {

// Follows trucks through their round on the cinema level: driving in once the counter is built,
// docking, loading, paying, leaving, and being replaced. Start loads a level from prefs, and
// Restart saves the running one first, so a test can compare the dock before and after. Docked and
// Load bring a truck to a known state using the real player and piles, after which the tests step
// the scene and read the truck, the cash pile, the cargo panel or the position on the road.
// Pointers and references to trucks do not outlive a Restart.
struct ShippingTruckTest : ::testing::Test {
    DataLibrary data{DataLibrary::DefaultRoot()};
    PrefStore prefs = PrefStore::OpenInMemory();
    LogCapture log;
    // Declared last, so the level is torn down while the data, prefs and log capture still exist.
    std::unique_ptr<ShippingRun> run;

    void SetUp() override { Start(); }
    void Start() {
        // Without this, make_unique would build the new level while the old one is still alive,
        // and both use the same singletons.
        run.reset();
        run = std::make_unique<ShippingRun>(data, prefs);
        ASSERT_NE(run->dock, nullptr);
        run->scene->Step(1.5);
    }
    void Restart() {
        // Save writes into prefs, which belongs to the fixture and outlives the level, so Start
        // reads back what was just saved.
        ASSERT_TRUE(GameManager::Instance()->Save());
        Start();
    }
    // A docked truck that takes `size` boxes.
    ShippingTruck& Docked(int size) {
        run->BuildCounter();
        // An ASSERT cannot be used here, because it returns without a value and this function must
        // return a truck.
        EXPECT_TRUE(run->WaitDocked());
        ShippingTruck& truck = *run->Truck();
        // Replaces the randomly drawn load with a known one. The new size has to be sent on
        // afterwards, as the tests rely on the storage filling up at exactly this number.
        truck.stackSize = size;
        truck.SendStackSize();
        return truck;
    }
    // The player carries `n` boxes from the output pile into the truck.
    void Load(ShippingTruck& truck, int n) {
        run->PutBoxes(n);
        // Time in the zone grows with the load: 0.3 s for one box, 0.4 s for two.
        run->StandAt(run->counter->OutputStack->Trigger->GetNode(), 0.2f + 0.1f * static_cast<float>(n));
        // Holds only if the player arrives empty-handed, the pile held nothing else, and n is
        // within what the player can carry. A failure here leaves Load, but not the test that
        // called it.
        ASSERT_EQ(run->player->Inventory->ItemCount(), n);
        run->StandAt(truck.Storage->Trigger->GetNode(), 0.2f + 0.1f * static_cast<float>(n));
    }
    int TrucksOnTheRoad() const {
        std::vector<ShippingTruck*> trucks;
        // Passing false leaves out inactive trucks, so one that has gone back to its pool is not
        // counted.
        run->dock->GetNode().GetComponentsInChildren(trucks, false);
        return static_cast<int>(trucks.size());
    }
    float InPathPercent(const ShippingTruck& truck) const {
        // Runs from 0 at the start of the road in to 1 at the dock; on its 40 units, 15 units
        // driven read as 0.375.
        return truck.Controller->Percent(*run->dock->InPath);
    }
};

TEST_F(ShippingTruckTest, NoTruckComesBeforeTheCounterIsBuiltAndOneBacksInWhenItIs) {
    EXPECT_EQ(run->Truck(), nullptr);
    run->scene->Step(3.0);
    EXPECT_EQ(TrucksOnTheRoad(), 0);
    run->BuildCounter();
    ShippingTruck* truck = run->Truck();
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(TrucksOnTheRoad(), 1);
    EXPECT_GE(truck->stackSize, 2);
    EXPECT_LT(truck->stackSize, 6);
    EXPECT_EQ(truck->Storage->StackLimit.Value(), truck->stackSize);
    EXPECT_FALSE(truck->Storage->IsEnabled()) << "takes nothing while driving";
    // Adding 360 before the fmod brings equal angles to one value: -180 and 180 both come out as
    // 180.
    EXPECT_NEAR(std::fmod(truck->visual->GetTransform().LocalEulerAngles().y + 360.0f, 360.0f), 180.0f, 0.5f)
        << "backs in";
    int arrived = 0;
    truck->onArrive.Subscribe([&] { ++arrived; });
    run->scene->Step(3.0);
    EXPECT_FALSE(truck->IsDocked());
    EXPECT_GT(InPathPercent(*truck), 0.2f);
    ASSERT_TRUE(run->WaitDocked(2.0f)) << "40 units at 10 a second, then the doors";
    EXPECT_EQ(arrived, 1);
    EXPECT_TRUE(truck->Storage->IsEnabled());
    EXPECT_NEAR(InPathPercent(*truck), 1.0f, 1e-5f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

TEST_F(ShippingTruckTest, LoadsAreDrawnFromTwoToFive) {
    run->BuildCounter();
    ShippingTruck& truck = *run->Truck();
    std::vector<int> seen(8, 0);
    for (int i = 0; i < 400; ++i) {
        truck.GenerateStackSize();
        ASSERT_GE(truck.stackSize, 2);
        ASSERT_LT(truck.stackSize, 6);
        // The two asserts above keep the index between 2 and 5, well inside the eight slots.
        ++seen[static_cast<size_t>(truck.stackSize)];
        ASSERT_EQ(truck.Storage->StackLimit.Value(), truck.stackSize);
    }
    // If the four sizes are equally likely, each turns up about 100 times in 400 draws, so a floor
    // of 40 tolerates chance but catches a size that is hardly ever drawn.
    for (int size = 2; size < 6; ++size)
        EXPECT_GT(seen[static_cast<size_t>(size)], 40) << size;
}

TEST_F(ShippingTruckTest, AFullTruckPaysOnceWaitsClosesLeavesAndTheNextComesFourSecondsLater) {
    ShippingTruck& truck = Docked(3);
    double left = 0, gone = 0;
    truck.onTruckLeave.Subscribe([&] { left = run->scene->Time(); });
    truck.onDeSpawn.Subscribe([&] { gone = run->scene->Time(); });
    // Loaded in two goes, so that two boxes of three can be seen to pay nothing.
    Load(truck, 2);
    EXPECT_FALSE(truck.HasPaid());
    EXPECT_EQ(run->counter->CashStack->Worth(), 0u);
    Load(truck, 1);
    EXPECT_TRUE(truck.HasPaid());
    // Already true while the truck still stands at the dock; onTruckLeave fires only after the
    // wait, as the check on left shows.
    EXPECT_TRUE(truck.HasLeft());
    // Away from every zone, the player cannot pick up the payment before it is counted. At most
    // 1.6 s have passed since the last box when left is checked, which is inside the two-second
    // wait.
    run->StandAside();
    run->scene->Step(1.0);
    EXPECT_EQ(run->counter->CashStack->Worth(), 3 * run->BoxPrice()) << "3 boxes";
    EXPECT_EQ(left, 0) << "it waits two seconds after paying";
    run->scene->Step(2.5);
    ASSERT_GT(left, 0);
    EXPECT_FALSE(truck.IsDocked());
    EXPECT_NEAR(std::fmod(truck.visual->GetTransform().LocalEulerAngles().y + 360.0f, 360.0f), 0.0f, 0.5f)
        << "drives off forwards";
    // The dock still reports the departing truck as its current one until the next appears, so a
    // changed pointer marks the moment of the change.
    ShippingTruck* before = run->Truck();
    // Goes frame by frame because the 0.02 s tolerance below is finer than a 0.1 s step. The frame
    // limit ends the loop if no truck comes, and the assert after it then fails.
    for (int frame = 0; frame < 120 * 6 && run->Truck() == before; ++frame)
        run->scene->StepFrame(FILM_STEP);
    ASSERT_NE(run->Truck(), before);
    EXPECT_NEAR(run->scene->Time() - left, 4.0, 0.02);
    EXPECT_FALSE(truck.GetNode().IsActiveSelf()) << "40 units out at 10 a second: back in its pool";
    EXPECT_GT(gone, left);
    EXPECT_EQ(run->counter->CashStack->Worth(), 3 * run->BoxPrice()) << "paid once";
    EXPECT_EQ(TrucksOnTheRoad(), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

TEST_F(ShippingTruckTest, TheCargoPanelCountsTheBoxesOfTheDockedTruckAndGoesWhenItIsFull) {
    // The panel belongs to the UI manager, not to the truck, so its connection is checked as well
    // as whether it shows.
    FilledCanvasConnection* panel = UIManager::Instance()->ShippingTruckStorageVisual.Get();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->GetNode().IsActiveSelf());
    run->BuildCounter();
    ShippingTruck& truck = *run->Truck();
    auto* controller = truck.GetNode().GetComponent<ShippingTruckStorageUIController>();
    ASSERT_NE(controller, nullptr);
    run->scene->Step(2.0);
    EXPECT_FALSE(panel->GetNode().IsActiveSelf()) << "not while it drives in";
    ASSERT_TRUE(run->WaitDocked());
    EXPECT_TRUE(panel->GetNode().IsActiveSelf());
    EXPECT_EQ(panel->Connection(), controller);
    // The load is still the drawn one here, so the expected text is built from it; the fixed size
    // of 3 comes afterwards.
    EXPECT_EQ(panel->_text->Text(), fmt::format("0 / {}", truck.stackSize));
    truck.stackSize = 3;
    truck.SendStackSize();
    Load(truck, 2);
    EXPECT_EQ(panel->_text->Text(), "2 / 3");
    EXPECT_TRUE(panel->GetNode().IsActiveSelf());
    Load(truck, 1);
    EXPECT_FALSE(panel->GetNode().IsActiveSelf()) << "full";
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

TEST_F(ShippingTruckTest, TheOutputPileShowsItsMaxMarkerExactlyWhileItIsFull) {
    run->BuildCounter();
    ItemStack& output = *run->counter->OutputStack;
    auto* watcher = output.GetNode().GetComponent<StorageMaxVisualController>();
    ASSERT_NE(watcher, nullptr);
    ASSERT_NE(watcher->Indicator(), nullptr);
    EXPECT_FALSE(watcher->Indicator()->GetNode().IsActiveSelf());
    // Stopping one short of the limit checks that the marker waits for the last place. No step
    // runs between these changes and checks, so the marker must follow the pile at once.
    run->PutBoxes(output.StackLimit.Value() - 1);
    EXPECT_FALSE(watcher->Indicator()->GetNode().IsActiveSelf());
    run->PutBoxes(1);
    EXPECT_TRUE(watcher->Indicator()->GetNode().IsActiveSelf());
    EXPECT_EQ(watcher->Indicator()->Connection(), watcher);
    EXPECT_EQ(watcher->ConnectedPoint(), output.stackUpPosition());
    output.RemoveObject();
    EXPECT_FALSE(watcher->Indicator()->GetNode().IsActiveSelf());
}

TEST_F(ShippingTruckTest, TheWheelsRollBackwardsInStandStillDockedAndRollForwardsOut) {
    run->BuildCounter();
    ShippingTruck& truck = *run->Truck();
    WheelSpin* wheels = truck.GetNode().GetComponent<WheelSpin>();
    ASSERT_NE(wheels, nullptr);
    ASSERT_EQ(wheels->wheels.size(), 4u);
    ASSERT_TRUE(run->WaitDocked());
    const float in = wheels->Turned();
    // With 0.45 as the radius, 40 units make about 89 radians, or some 5,090 degrees, so -4000
    // leaves a margin. The sign gives the direction.
    EXPECT_LT(in, -4000.0f) << "40 units backwards on wheels of 0.45";
    run->scene->Step(2.0);
    EXPECT_FLOAT_EQ(wheels->Turned(), in);
    truck.stackSize = 1;
    truck.SendStackSize();
    Load(truck, 1);
    run->scene->Step(5.0);
    // Turned adds up over the whole trip, so the way out is measured from the docked value. At
    // that radius 1000 degrees are about 8 units, less than a second of driving.
    EXPECT_GT(wheels->Turned(), in + 1000.0f);
}

TEST_F(ShippingTruckTest, ATruckSavedOnItsWayInDrivesOnFromWhereItWas) {
    run->BuildCounter();
    run->scene->Step(2.0);
    // Around 2.1 s at 10 units a second is 21 of 40 units, or about 0.53. Position and size are
    // copied now because Restart destroys this truck.
    const float at = InPathPercent(*run->Truck());
    ASSERT_GT(at, 0.3f);
    ASSERT_LT(at, 0.7f);
    const int size = run->Truck()->stackSize;
    Restart();
    ShippingTruck* truck = run->Truck();
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(TrucksOnTheRoad(), 1);
    EXPECT_EQ(truck->stackSize, size);
    EXPECT_FALSE(truck->IsDocked());
    // Start has already run 1.5 s. A truck beginning again at the start of the road would be at
    // about 0.375, below the saved position, so this also rules out a fresh one.
    EXPECT_GT(InPathPercent(*truck), at);
    EXPECT_TRUE(run->WaitDocked(3.0f));
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

TEST_F(ShippingTruckTest, ATruckSavedWhileLoadingIsDockedAtOnceWithItsBoxes) {
    ShippingTruck& first = Docked(3);
    Load(first, 1);
    run->StandAside();
    Restart();
    ShippingTruck* truck = run->Truck();
    ASSERT_NE(truck, nullptr);
    // A truck sent in afresh would still be on the road 1.5 s after loading, so being docked here
    // means the state was restored.
    EXPECT_TRUE(truck->IsDocked());
    EXPECT_TRUE(truck->Storage->IsEnabled());
    EXPECT_EQ(truck->Storage->ItemCount(), 1);
    EXPECT_EQ(truck->stackSize, 3);
    EXPECT_NEAR(InPathPercent(*truck), 1.0f, 1e-5f);
    FilledCanvasConnection* panel = UIManager::Instance()->ShippingTruckStorageVisual.Get();
    EXPECT_TRUE(panel->GetNode().IsActiveSelf());
    EXPECT_EQ(panel->_text->Text(), "1 / 3") << "the boxes on board, not an empty count";
    Load(*truck, 2);
    run->StandAside();
    run->scene->Step(1.0);
    // The box restored from the save counts towards the payment along with the two loaded after
    // it.
    EXPECT_EQ(run->counter->CashStack->Worth(), 3 * run->BoxPrice());
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

TEST_F(ShippingTruckTest, ATruckSavedFullDrivesOffWithoutPayingAgainAndANewOneFollows) {
    ShippingTruck& first = Docked(1);
    Load(first, 1);
    run->StandAside();
    // Leaves the save inside the two-second wait: the truck is full and has paid, but has not
    // driven off yet.
    run->scene->Step(1.0);
    const uint64_t paid = run->counter->CashStack->Worth();
    ASSERT_EQ(paid, run->BoxPrice());
    Restart();
    ShippingTruck* leaving = run->Truck();
    ASSERT_NE(leaving, nullptr);
    EXPECT_TRUE(leaving->HasLeft());
    EXPECT_FALSE(leaving->IsDocked());
    // With the 1.5 s inside Start this makes 4.7 s since the restart; the next two seconds give
    // the old truck time to finish its 40 units.
    run->scene->Step(3.2);
    EXPECT_NE(run->Truck(), leaving) << "a new truck 3 s after the restart";
    run->scene->Step(2.0);
    EXPECT_FALSE(leaving->GetNode().IsActiveSelf());
    EXPECT_EQ(run->counter->CashStack->Worth(), paid);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

TEST_F(ShippingTruckTest, ADockSavedBeforeTheCounterWasBuiltSendsNoTruckUntilItIs) {
    // Saves a dock that has no truck, so loading must neither invent one nor keep the counter from
    // calling one later.
    Restart();
    EXPECT_EQ(run->Truck(), nullptr);
    run->scene->Step(2.0);
    EXPECT_EQ(TrucksOnTheRoad(), 0);
    run->BuildCounter();
    EXPECT_NE(run->Truck(), nullptr);
    EXPECT_EQ(TrucksOnTheRoad(), 1);
}

TEST_F(ShippingTruckTest, ADamagedTruckRecordLoadsAFreshTruckAtTheStartOfTheRoad) {
    run->BuildCounter();
    run->scene->Step(1.0);
    // This save creates the station's record; ReplaceRecord only replaces an existing one and
    // fails if it finds none.
    ASSERT_TRUE(GameManager::Instance()->Save());
    // Each is restored 1.5 s before it is looked at: 15 units along the 40-unit road.
    const std::pair<std::string, float> damaged[] = {
        {R"({"TruckSaves":[{"StorageSave":{"ItemType":4,"Amount":5},"Position":1.0,"stackSize":3}],"TruckSpawnTime":3})",
         0.375f},
        {R"({"TruckSaves":[{"StorageSave":{"ItemType":0,"Amount":0},"Position":0.5,"stackSize":-2}],"TruckSpawnTime":3})",
         0.375f},
        {R"({"TruckSaves":[{"StorageSave":{"ItemType":0,"Amount":0},"Position":1.5,"stackSize":3}],"TruckSpawnTime":3})",
         0.375f},
        // A second truck still loading: only the first is kept.
        {R"({"TruckSaves":[{"StorageSave":{"ItemType":0,"Amount":0},"Position":0.2,"stackSize":3},)"
         R"({"StorageSave":{"ItemType":0,"Amount":0},"Position":0.4,"stackSize":3}],"TruckSpawnTime":3})",
         0.575f},
    };
    // The first three records hold five items against a size of 3, a negative size, and a position
    // beyond the end of the road. Each gives a fresh truck, at 0.375 after 1.5 s. The last keeps
    // its first truck, which goes from 0.2 to 0.575.
    for (const auto& [record, at] : damaged) {
        SCOPED_TRACE(record);
        ShippingRun::ReplaceRecord(prefs, "__Shipping_Station", record);
        // Cleared for each record, so the error expected below must come from loading this one.
        log.Clear();
        Start();
        ShippingTruck* truck = run->Truck();
        ASSERT_NE(truck, nullptr);
        EXPECT_EQ(TrucksOnTheRoad(), 1);
        EXPECT_GE(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(truck->Storage->IsEmpty());
        EXPECT_GT(truck->stackSize, 0);
        EXPECT_FALSE(truck->IsDocked());
        EXPECT_NEAR(InPathPercent(*truck), at, 0.02f);
        // Ends this level before the next record is written into prefs.
        run.reset();
    }
}

} // namespace
} // namespace mq::test
