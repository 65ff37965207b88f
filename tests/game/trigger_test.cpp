/*
 * Tests a trigger zone that tracks the components of one kind inside it, here a visitor carrying a
 * number. The fixture puts the zone at the scene's origin and turns its enter and exit callbacks
 * into strings in one shared log. Each test places or moves bodies, steps the scene so that
 * overlaps are noticed, then checks the log, the occupant list or the queries.
 */
#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "game/core/triggers/trigger.h"

using namespace mq;

namespace {
class Visitor : public Component {
    MQ_COMPONENT(Visitor)
public:
    int id = 0;
};

class VisitorTrigger : public Trigger<Visitor> {
    MQ_COMPONENT(VisitorTrigger)
};

struct TriggerTest : ::testing::Test {
    Scene scene;
    // Declared after the scene because members initialise in declaration order and this one calls
    // into it.
    Node* zoneNode = scene.CreateNode("zone");
    VisitorTrigger* zone = nullptr;
    std::vector<std::string> events;

    void SetUp() override {
        Collider* volume = zoneNode->AddComponent<Collider>();
        volume->isTrigger = true;
        volume->size = glm::vec3(2);
        zone = zoneNode->AddComponent<VisitorTrigger>();
        zone->onEnter.Subscribe([this](Visitor& v) { events.push_back("enter" + std::to_string(v.id)); });
        zone->onExit.Subscribe([this](Visitor& v) { events.push_back("exit" + std::to_string(v.id)); });
    }
    Node* Body(glm::vec3 at, int id, bool withVisitor = true) {
        Node* n = scene.CreateNode("body");
        n->GetTransform().SetPosition(at);
        n->AddComponent<Collider>()->size = glm::vec3(0.5f);
        if (withVisitor) n->AddComponent<Visitor>()->id = id;
        return n;
    }
};
} // namespace

TEST_F(TriggerTest, EnterAndExitOnceAndBodiesWithoutTheKindAreIgnored) {
    Node* walker = Body({5, 0, 0}, 1);
    Body({0, 0, 0}, 2, false); // inside, but not a visitor
    scene.StepFrame(0.01f);
    EXPECT_TRUE(zone->Objects.empty());
    walker->GetTransform().SetPosition({0, 0, 0});
    scene.StepFrame(0.01f);
    // A second step with the walker still inside must not log another enter.
    scene.StepFrame(0.01f);
    walker->GetTransform().SetPosition({5, 0, 0});
    scene.StepFrame(0.01f);
    EXPECT_EQ(events, (std::vector<std::string>{"enter1", "exit1"}));
}

TEST_F(TriggerTest, EachReportsOccupancyWhateverTheFilterSays) {
    int filtered = 0, executed = 0;
    auto count = [&](Visitor&) { ++executed; };
    // The comma expression counts the call and then accepts; with nobody inside, the filter must
    // not run at all.
    EXPECT_FALSE(zone->Each([&](Visitor&) { return ++filtered, true; }, count));
    EXPECT_EQ(filtered, 0);
    Body({0, 0, 0}, 1);
    Body({0.2f, 0, 0}, 2);
    scene.StepFrame(0.01f);
    // Both occupants go through the filter, so filtered reaches 2, but only visitor 2 is passed to
    // count, so executed is 1.
    EXPECT_TRUE(zone->Each([&](Visitor& v) { return ++filtered, v.id == 2; }, count));
    EXPECT_EQ(filtered, 2);
    EXPECT_EQ(executed, 1);
    EXPECT_TRUE(zone->Has([](Visitor& v) { return v.id == 2; }));
    EXPECT_FALSE(zone->Has([](Visitor& v) { return v.id == 3; }));
    zone->SetEnabled(false);
    EXPECT_FALSE(zone->Each([](Visitor&) { return true; }, count));
}

TEST_F(TriggerTest, DisablingForgetsSilentlyAndReEnablingReportsAfresh) {
    Body({0, 0, 0}, 1);
    scene.StepFrame(0.01f);
    zone->SetEnabled(false);
    EXPECT_TRUE(zone->Objects.empty());
    scene.StepFrame(0.01f);
    zone->SetEnabled(true);
    scene.StepFrame(0.01f);
    // No exit1 between the two enters: disabling empties the list without calling onExit.
    EXPECT_EQ(events, (std::vector<std::string>{"enter1", "enter1"}));
    zone->ClearEvents();
    EXPECT_TRUE(zone->onEnter.Empty());
}

TEST_F(TriggerTest, OccupantSwitchedOffOrDestroyedLeavesTheZone) {
    Node* a = Body({0, 0, 0}, 1);
    Node* b = Body({0, 0, 0}, 2);
    scene.StepFrame(0.01f);
    a->SetActive(false); // as a pooled object going back
    b->Destroy();
    scene.StepFrame(0.01f);
    EXPECT_TRUE(zone->Objects.empty());
    // The exit callback reads the id, so a destroyed visitor must still be readable when its exit
    // is reported.
    EXPECT_EQ(events, (std::vector<std::string>{"enter1", "enter2", "exit1", "exit2"}));
}
