#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "game/buildings/rooms/boss_room.h"
#include "game/economy/resource_manager.h"

using namespace mq;

namespace {
struct ResourceManagerTest : ::testing::Test {
    Scene scene;
    ResourceManager* rm = nullptr;
    BossRoom* boss = nullptr;
    void SetUp() override {
        Node* managers = scene.CreateNode("Managers");
        boss = managers->CreateChild("Boss")->AddComponent<BossRoom>();
        rm = managers->CreateChild("Resources")->AddComponent<ResourceManager>();
        rm->startingResources = {{ResourceType::Cash, 150}};
    }
};
} // namespace

TEST_F(ResourceManagerTest, GiveUsesTheBossRoomsIncomeAndTheRecordRoundTrips) {
    rm->LoadDefault();
    EXPECT_EQ(rm->Amount(ResourceType::Cash), 150u);
    EXPECT_EQ(rm->SaveToText(), R"({"Resources":{"Cash":{"Amount":150,"Limit":0}}})");

    struct Case {
        float income;
        uint64_t added;
    };
    for (Case c : {Case{1.0f, 10}, Case{3.0f, 30}, Case{2.9f, 20}}) {
        boss->PlayerIncome.value = c.income;
        uint64_t before = rm->Amount(ResourceType::Cash);
        uint64_t raised = 0;
        EventToken t = rm->onResourceGiven().Subscribe([&](ResourceType, uint64_t a) { raised = a; });
        EXPECT_TRUE(rm->Give(ResourceType::Cash, 10));
        rm->onResourceGiven().Unsubscribe(t);
        EXPECT_EQ(rm->Amount(ResourceType::Cash) - before, c.added) << "income " << c.income;
        EXPECT_EQ(raised, 10u) << "the event carries the amount as passed";
    }

    LogCapture log;
    EXPECT_FALSE(rm->Take(ResourceType::Cash, 0));
    EXPECT_TRUE(log.Contains("Trying to take Invalid Amount!!!"));

    std::string error;
    ASSERT_TRUE(
        rm->LoadFromText(R"({"Resources":{"Cash":{"Amount":18446744073709551615,"Limit":0}}})", error));
    EXPECT_EQ(rm->Amount(ResourceType::Cash), UINT64_MAX);
    EXPECT_EQ(rm->Queue(), 1000);
    EXPECT_EQ(rm->SaveFileIdentifier(), "__Resource_Manager");
}
