// Shipping on the cinema level played with the stick: the player builds the packing counter,
// carries the first camera's discs to it, packs them into boxes, loads the docked truck until
// it pays, and picks the payment up from the counter's cash pile.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/game/shipping_test_kit.h"

namespace mq::test {
namespace {

struct ShippingLevelTest : ::testing::Test {
    DataLibrary data{DataLibrary::DefaultRoot()};
    PrefStore prefs = PrefStore::OpenInMemory();
    LogCapture log;
};

TEST_F(ShippingLevelTest, DiscsCarriedToTheCounterArePackedLoadedOnTheTruckAndItsPaymentCollected) {
    ShippingRun run(data, prefs);
    run.scene->Step(2.0);
    BaseInventory* carried = run.player->Inventory.Get();

    // The starting cash and the first tickets' takings pay for the first camera and the counter.
    ASSERT_TRUE(run.PickUpStartingCash());
    run.balance->Give(ResourceType::Cash, uint64_t{100});
    for (Builder* site : {run.Site(1), run.ShippingSite()}) {
        ASSERT_TRUE(run.SteerTo(
            site->GetTransform().Position(),
            [&] { return FilmSetRun::Inside(*site->receiver->trigger, run.player); }, 25));
        run.scene->Step(2.5);
        ASSERT_TRUE(site->building->IsBuilt()) << site->SearchName();
    }
    ShippingCounter& counter = *run.counter;
    ShippingTruck* truck = run.Truck();
    ASSERT_NE(truck, nullptr) << "the first truck comes once the counter is built";
    const int load = truck->stackSize;
    ASSERT_GE(load, 2);
    ShootingCamera& camera = *run.Camera(1);

    for (int box = 0; box < load; ++box) {
        SCOPED_TRACE(box);
        // Four discs shot and picked up.
        ASSERT_TRUE(run.SteerTo(
            camera.trigger->GetTransform().Position(),
            [&] { return FilmSetRun::Inside(*camera.trigger, run.player); }, 15));
        for (int t = 0; t < 120 && camera.Factory->ItemCount() < 4; ++t)
            run.scene->Step(0.1);
        ASSERT_TRUE(run.SteerInto(*camera.Factory->Trigger, 10));
        run.scene->Step(0.8);
        ASSERT_EQ(carried->ItemCount(), 4);
        // Dropped on the input pile and packed at the counter.
        ASSERT_TRUE(run.SteerInto(*counter.InputStack->Trigger, 15));
        run.scene->Step(0.8);
        ASSERT_TRUE(carried->IsEmpty());
        ASSERT_TRUE(run.SteerTo(
            counter.trigger->GetTransform().Position(),
            [&] { return FilmSetRun::Inside(*counter.trigger, run.player); }, 10));
        for (int t = 0; t < 120 && counter.OutputStack->IsEmpty(); ++t)
            run.scene->Step(0.1);
        ASSERT_EQ(counter.OutputStack->ItemCount(), 1) << "four discs make a box";
        // The box carried into the docked truck.
        ASSERT_TRUE(run.SteerInto(*counter.OutputStack->Trigger, 10));
        run.scene->Step(0.5);
        ASSERT_EQ(carried->ItemCount(), 1);
        ASSERT_TRUE(truck->IsDocked());
        ASSERT_TRUE(run.SteerInto(*truck->Storage->Trigger, 15));
        run.scene->Step(0.5);
        ASSERT_EQ(truck->Storage->ItemCount(), box + 1);
    }
    EXPECT_TRUE(truck->HasPaid());
    run.scene->Step(1.5);
    const uint64_t payment = run.BoxPrice() * static_cast<uint64_t>(load);
    EXPECT_EQ(counter.CashStack->Worth(), payment);

    const uint64_t before = run.Cash();
    ASSERT_TRUE(run.SteerInto(*counter.CashStack->Trigger, 15));
    run.scene->Step(3.0);
    EXPECT_TRUE(counter.CashStack->IsEmpty());
    EXPECT_EQ(run.Cash() - before, payment) << "the truck's payment in the balance";
    run.scene->Step(6.0);
    EXPECT_NE(run.Truck(), truck) << "the next truck is on its way";
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

} // namespace
} // namespace mq::test
