// Customers and their line: the places along the line, moving up, the snack draw, the watching
// rate, and the faults a customer reports.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/rotation.h"
#include "engine/store/pref_store.h"
#include "game/characters/movement/movement_controller.h"
#include "tests/game/cinema/hall_test_kit.h"

namespace mq {
namespace {

// One polyline with its spacing and the places it should produce; the number of distances is also
// the expected number of places.
struct LineCase {
    const char* name;
    std::vector<glm::vec3> points;
    float spacing;
    std::vector<float> distances; // of each place from the head, along the line
};

class CustomerLinePlaces : public ::testing::TestWithParam<LineCase> {};

// The test finds each expected place by its own walk along the segments, then compares position
// and facing with what CreatePoints stored.
TEST_P(CustomerLinePlaces, ArePacedAlongThePolylineAndFaceTheHead) {
    const LineCase& c = GetParam();
    Scene scene;
    Node* root = scene.CreateNode("Line");
    CustomerQueue* line = root->AddComponent<CustomerQueue>();
    for (size_t i = 0; i < c.points.size(); ++i) {
        Node* p = root->CreateChild("Point_" + std::to_string(i));
        p->GetTransform().SetPosition(c.points[i]);
        // The order of the points matters: the first is the head of the line, and distances are
        // counted from there.
        line->queuePoints.emplace_back(p);
    }
    line->distanceBetweenPoints = c.spacing;
    line->CreatePoints();
    ASSERT_EQ(line->Points().size(), c.distances.size());
    // Walk the polyline to where each place should be.
    for (size_t k = 0; k < c.distances.size(); ++k) {
        float left = c.distances[k];
        size_t seg = 0;
        // The walk stops at the last segment. The strict comparison leaves a place exactly on a
        // corner with the segment before it: in the bent line, distance 1 stays on the first
        // segment, while distance 2 goes 1 into the second and lands at (1, 0, -1).
        while (seg + 2 < c.points.size() && left > glm::length(c.points[seg + 1] - c.points[seg])) {
            left -= glm::length(c.points[seg + 1] - c.points[seg]);
            ++seg;
        }
        const glm::vec3 u = glm::normalize(c.points[seg + 1] - c.points[seg]);
        const glm::vec3 want = c.points[seg] + u * left;
        EXPECT_LT(glm::length(line->Points()[k].Position - want), 1e-4f) << "place " << k;
        const glm::vec3 facing = line->Points()[k].Rotation * glm::vec3(0, 0, 1);
        // u points away from the head, so a customer facing the head looks along -u and the sum is
        // zero.
        EXPECT_LT(glm::length(facing + u), 1e-4f) << "place " << k << " faces the head";
    }
}

// A place that falls on the end of the line counts: 4 / 0.8 = 5 steps give 6 places. In the short
// tail the last 0.1 after 1.6 is too short for another place. The lambda turns each case's name
// into the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Lines, CustomerLinePlaces,
    ::testing::Values(LineCase{"straight", {{0, 0, 0}, {0, 0, -4}}, 0.8f, {0, 0.8f, 1.6f, 2.4f, 3.2f, 4.0f}},
                      LineCase{"bent", {{0, 0, 0}, {0, 0, -1}, {2, 0, -1}}, 1.0f, {0, 1, 2, 3}},
                      LineCase{"short_tail", {{0, 0, 0}, {0, 0, -1.7f}}, 0.8f, {0, 0.8f, 1.6f}}),
    [](const auto& info) { return std::string(info.param.name); });

// One point gives no direction to lay places along, so the line stays empty, reports no space and
// logs why.
TEST(CustomerLine, WithFewerThanTwoPointsItHasNoPlacesAndTakesNobody) {
    LogCapture log;
    Scene scene;
    Node* root = scene.CreateNode("Line");
    CustomerQueue* line = root->AddComponent<CustomerQueue>();
    line->queuePoints.emplace_back(root->CreateChild("Only"));
    line->CreatePoints();
    EXPECT_TRUE(line->Points().empty());
    EXPECT_FALSE(line->HasSpace());
    EXPECT_TRUE(log.Contains("Queue has less than 2 sample points"));
}

// Each test builds its hall run as a local from data and prefs, so these fixture members outlive
// it.
struct CustomerTest : ::testing::Test {
    DataLibrary data{DataLibrary::DefaultRoot()};
    PrefStore prefs = PrefStore::OpenInMemory();
    LogCapture log;
};

TEST_F(CustomerTest, TheSecondCustomerWalksToPlaceOneAndMovesUpWhenTheHeadLeaves) {
    test::HallRun run(data, prefs);
    run.scene->Step(0.05);
    run.hall->reachedRequireTutorialStage = false;
    CinemaCustomer* first = run.hall->SpawnCustomer();
    CinemaCustomer* second = run.hall->SpawnCustomer();
    ASSERT_EQ(run.line->FirstCustomer(), first);
    const auto& places = run.line->Points();
    // The target is checked before any step, so the place must be assigned during the spawn
    // itself.
    EXPECT_LT(glm::length(second->Controller()->MovementTarget() - places[1].Position), 1e-4f);
    EXPECT_TRUE(run.StepUntil([&] { return second->IsOnTarget; }, 10));
    EXPECT_LT(glm::length(second->GetTransform().Position() - places[1].Position), 0.3f);
    run.line->DequeueCustomer();
    EXPECT_EQ(run.line->FirstCustomer(), second);
    // Nothing has stepped since the head left, so DequeueCustomer itself must clear the flag;
    // otherwise the wait below would succeed at once without any walking.
    EXPECT_FALSE(second->IsOnTarget) << "walking up";
    EXPECT_TRUE(run.StepUntil([&] { return second->IsOnTarget; }, 5));
    EXPECT_LT(glm::length(second->GetTransform().Position() - places[0].Position), 0.3f);
    const glm::vec3 facing = second->GetTransform().Forward();
    // A dot product above 0.99 allows about 8 degrees of error.
    EXPECT_GT(glm::dot(facing, places[0].Rotation * glm::vec3(0, 0, 1)), 0.99f)
        << "turned to face the counter";
}

// One customer per place fills the line. The next one is still spawned and returned, but it does
// not join the line and gets no target.
TEST_F(CustomerTest, AFullLineRefusesAndSaysSo) {
    test::HallRun run(data, prefs);
    run.scene->Step(0.05);
    run.hall->reachedRequireTutorialStage = false;
    for (size_t i = 0; i < run.line->Points().size(); ++i)
        run.hall->SpawnCustomer();
    CinemaCustomer* extra = run.hall->SpawnCustomer();
    EXPECT_TRUE(log.Contains("No Space to add customer"));
    EXPECT_EQ(run.line->Customers.size(), run.line->Points().size());
    EXPECT_FALSE(extra->Controller()->MovingOnTarget()) << "left where it is";
}

TEST_F(CustomerTest, ASnackDrawIsKeptOnceMade) {
    test::HallRun run(data, prefs);
    run.scene->Step(0.05);
    run.hall->reachedRequireTutorialStage = false;
    std::vector<int> seen(3, 0);
    for (int i = 0; i < 40; ++i) {
        CinemaCustomer* c = run.hall->SpawnCustomer();
        // Emptying the line by hand keeps 40 spawns from filling it.
        run.line->Customers.clear();
        c->GenerateRequest();
        const int cola = c->ColaRequest, popcorn = c->PopcornRequest;
        ASSERT_GE(cola, 0);
        ASSERT_LT(cola, 3);
        ASSERT_GE(popcorn, 0);
        ASSERT_LT(popcorn, 3);
        // Only the cola count is tallied; popcorn is checked for its range alone.
        ++seen[cola];
        // A second call must leave the first draw alone, or a customer's order could change while
        // being served.
        c->GenerateRequest();
        EXPECT_EQ(c->ColaRequest, cola);
        EXPECT_EQ(c->PopcornRequest, popcorn);
        ObjectPool::ReturnInPool(*c);
    }
    // With even odds, a given count would be missing from 40 draws about once in 11 million runs,
    // (2/3)^40.
    for (int n = 0; n < 3; ++n)
        EXPECT_GT(seen[n], 0) << n << " is drawn now and then";
}

TEST_F(CustomerTest, WatchingTakesAThirdOfTheWatchingTimeOfPlayAndNothingWithoutIt) {
    test::HallRun run(data, prefs);
    run.scene->Step(0.05);
    run.hall->reachedRequireTutorialStage = false;
    run.BuildSeats(1);
    CinemaCustomer* c = run.Seated(1);
    ASSERT_EQ(c->Chair(), run.Seat(1));
    // Five seconds pass in the scene, yet progress stays at 0: scene time alone does not count as
    // watching.
    run.scene->Step(5);
    EXPECT_EQ(c->Progress(), 0.0f) << "the projector is off";
    EXPECT_EQ(c->Mood(), MoodType::ProjectorIsOff);
    run.Seat(1)->OnProjector(true);
    EXPECT_EQ(c->Mood(), MoodType::None);
    int stood = 0;
    // Subscribed before playing starts, so the count covers the whole film and must end at exactly
    // one.
    c->onStandFromChair.Subscribe([&](CinemaCustomer&) { ++stood; });
    float played = 0;
    // The limit of 10 seconds ends the loop even if the customer is never satisfied.
    while (!c->IsSatisfied() && played < 10) {
        // Each step feeds the seat three times the time the scene advances, so a watching time of
        // 10 is used up after 10 / 3 seconds, give or take a step and a half.
        run.Seat(1)->AdvanceCustomer(3 * test::FILM_STEP);
        run.scene->StepFrame(test::FILM_STEP);
        played += test::FILM_STEP;
    }
    EXPECT_NEAR(played, 10.0f / 3, test::FILM_STEP * 1.5f);
    EXPECT_EQ(stood, 1);
    EXPECT_FALSE(run.Seat(1)->IsOccupied());
    run.Seat(1)->AdvanceCustomer(1); // the seat is empty now: nothing to advance
    EXPECT_TRUE(run.StepUntil([&] { return !c->GetNode().IsActiveSelf(); }, 20)) << "gone back to the pool";
}

// The customer is put by hand into a state that normal play does not lead to here: out of the line
// and on target, but with no chair. Finishing must log the missing chair and still send the
// customer away.
TEST_F(CustomerTest, FinishingWithoutASeatIsReportedAndStillLeaves) {
    test::HallRun run(data, prefs);
    run.scene->Step(0.05);
    run.hall->reachedRequireTutorialStage = false;
    CinemaCustomer* c = run.hall->SpawnCustomer();
    run.line->Customers.clear();
    // The popcorn is there to check that a leaving customer gives back what it carries.
    c->Hand(ItemVersion::Popcorn)->Create(*ItemManager::Instance()->GetItemTemplate(ItemVersion::Popcorn));
    c->IsInQueue = false;
    c->IsOnTarget = true;
    // 100 is well past the watching time, so a single call finishes it.
    c->Advance(100);
    EXPECT_TRUE(c->IsSatisfied());
    EXPECT_TRUE(log.Contains("Chair cannot be null!!!"));
    EXPECT_TRUE(run.StepUntil([&] { return !c->GetNode().IsActiveSelf(); }, 20));
    EXPECT_EQ(c->Inventory->ItemCount(), 0) << "its popcorn went back to the pool with it";
}

} // namespace
} // namespace mq
