// The workers' shipping chores on the cinema level: discs from the nearest camera's pile to the
// packing counter, and boxes from the counter into the docked truck, offered only while it is
// docked.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/buildings/rooms/hr_room.h"
#include "game/cinema/shipping/shipping_tasks.h"
#include "game/tasks/ai_character.h"
#include "game/tasks/cinema/cinema_projector_task.h"
#include "tests/game/shipping_test_kit.h"

namespace mq::test {
namespace {

struct ShippingTaskTest : ::testing::Test {
    DataLibrary data{DataLibrary::DefaultRoot()};
    PrefStore prefs = PrefStore::OpenInMemory();
    LogCapture log;
    std::unique_ptr<ShippingRun> run;

    void SetUp() override {
        run = std::make_unique<ShippingRun>(data, prefs);
        // The level's hiring room has no component yet, and without one workers stand still:
        // these walk at 4 and carry 4.
        Node room("HRRoom");
        HRRoom* hr = room.AddComponent<HRRoom>();
        hr->AISpeed.valueCurve = Curve({{0, 4, 0, 0}});
        hr->AICapacity.valueCurve = Curve({{0, 4, 0, 0}});
        run->scene->Instantiate(*hr);
        run->scene->Step(1.5);
        run->StandAside();
    }
    AICharacter* Hire() {
        Character* worker = run->game->SpawnAI(
            run->counter->OutputStack->AIMoveTarget->GetTransform().Position() + glm::vec3(0, 0, 2.5f),
            glm::identity<glm::quat>());
        return dynamic_cast<AICharacter*>(worker);
    }
    bool RunUntil(float seconds, const std::function<bool()>& done) {
        for (float t = 0; t < seconds; t += 0.1f) {
            if (done()) return true;
            run->scene->Step(0.1);
        }
        return done();
    }
};

TEST_F(ShippingTaskTest, TheDiscRunTakesTheFirstCamerasPileNearestToTheCounterBuiltOrNot) {
    run->BuildCounter();
    auto* task = run->counter->GetNode().GetComponent<ShippingCounterTask>();
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(run->counter->submitter.Get(), task);
    EXPECT_TRUE(task->TaskIsActive()) << "offered from the counter's first frame";
    EXPECT_EQ(task->Destination(), run->counter->InputStack.Get());
    EXPECT_EQ(task->Source(), run->Camera(1)->Factory.Get()) << "camera 1 stands nearest, though not built";
    EXPECT_FALSE(run->Camera(1)->IsBuilt());
}

TEST_F(ShippingTaskTest, AWorkerCarriesDiscsFromTheFilmSetToTheCountersInput) {
    run->BuildCounter();
    ShippingCounter& c = *run->counter;
    ItemStack& discs = *run->Camera(1)->Factory;
    // Two full loads at the hiring room's first capacity of three: a worker waits for a full load.
    for (int i = 0; i < 6; ++i)
        discs.CreateObject(*run->disc, nullptr, false);
    // The projector's chore would take the same discs; this worker only packs.
    if (auto* feeding = run->game->cinemaProjector->GetNode().GetComponent<CinemaProjectorTask>())
        feeding->DisableTask();
    const int before = discs.ItemCount();
    AICharacter* worker = Hire();
    ASSERT_NE(worker, nullptr);
    ASSERT_TRUE(RunUntil(40, [&] { return c.InputStack->ItemCount() >= 4; }))
        << "input " << c.InputStack->ItemCount() << ", set " << discs.ItemCount();
    EXPECT_EQ(before - discs.ItemCount(), c.InputStack->ItemCount() + worker->Inventory->ItemCount())
        << "every disc taken arrived or is still carried";
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

TEST_F(ShippingTaskTest, TheBoxRunIsOfferedOnlyWhileATruckIsDockedAndAWorkerFillsIt) {
    run->BuildCounter();
    ShippingTruck& truck = *run->Truck();
    auto* task = truck.GetNode().GetComponent<ShippingTruckTask>();
    ASSERT_NE(task, nullptr);
    EXPECT_FALSE(task->TaskIsActive()) << "not while it drives in";
    ASSERT_TRUE(run->WaitDocked());
    EXPECT_TRUE(task->TaskIsActive());
    EXPECT_EQ(task->Source(), run->counter->OutputStack.Get());
    EXPECT_EQ(task->Destination(), truck.Storage.Get());
    truck.stackSize = 2;
    truck.SendStackSize();
    run->PutBoxes(2);
    // The disc run weighs its load by the hiring room it found when the level loaded, before this
    // test brought one; with no discs anywhere it would only stand in the way.
    run->counter->submitter->DisableTask();
    EXPECT_EQ(task->Priority(), -2 + 2 * 5) << "two free places at 5 each, and the boxes for them are there";
    AICharacter* worker = Hire();
    ASSERT_NE(worker, nullptr);
    ASSERT_TRUE(RunUntil(40, [&] { return truck.HasPaid(); })) << "cargo " << truck.Storage->ItemCount();
    EXPECT_FALSE(task->TaskIsActive()) << "a full truck offers nothing";
    run->scene->Step(2.0);
    EXPECT_EQ(run->counter->CashStack->Worth(), 2 * run->BoxPrice());
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

} // namespace
} // namespace mq::test
