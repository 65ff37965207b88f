/*
 * Covers how the resource manager counts what it is given, saves and loads its record, and looks
 * up the icon and visual of a resource. The fixture puts a boss room and a manager under one
 * parent node, because the amount given depends on the room's income. The last test reads the
 * game's own data instead of the fixture.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/data/library.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui_image.h"
#include "game/buildings/rooms/boss_room.h"
#include "game/economy/flying_resource.h"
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
        // These amounts take effect through LoadDefault, so a test that needs the 150 cash has to
        // call it first.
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
    // The income is cut to a whole number before it multiplies the amount: 2.9 counts as 2, so 10
    // becomes 20 and not 29.
    for (Case c : {Case{1.0f, 10}, Case{3.0f, 30}, Case{2.9f, 20}}) {
        boss->PlayerIncome.value = c.income;
        uint64_t before = rm->Amount(ResourceType::Cash);
        uint64_t raised = 0;
        EventToken t = rm->onResourceGiven().Subscribe([&](ResourceType, uint64_t a) { raised = a; });
        EXPECT_TRUE(rm->Give(ResourceType::Cash, 10));
        // The handler refers to a local of this loop pass, so it must be removed before the pass
        // ends.
        rm->onResourceGiven().Unsubscribe(t);
        EXPECT_EQ(rm->Amount(ResourceType::Cash) - before, c.added) << "income " << c.income;
        EXPECT_EQ(raised, 10u) << "the event carries the amount as passed";
    }

    LogCapture log;
    // Taking zero is refused with false and a warning, not treated as a success that changes
    // nothing.
    EXPECT_FALSE(rm->Take(ResourceType::Cash, 0));
    EXPECT_TRUE(log.Contains("Trying to take Invalid Amount!!!"));

    std::string error;
    // The amount is the largest 64-bit value, 2^64 - 1. Reading it through a double would round it
    // to 2^64, so this checks that the record is parsed as a whole number.
    ASSERT_TRUE(
        rm->LoadFromText(R"({"Resources":{"Cash":{"Amount":18446744073709551615,"Limit":0}}})", error));
    EXPECT_EQ(rm->Amount(ResourceType::Cash), UINT64_MAX);
    EXPECT_EQ(rm->Queue(), 1000);
    EXPECT_EQ(rm->SaveFileIdentifier(), "__Resource_Manager");
}

namespace {
// Only its identity as a template matters in the test below, so the hooks do nothing.
class CashVisual : public PooledObject {
    MQ_COMPONENT(CashVisual)
public:
    std::string PoolingName() const override { return "Test_CashVisual"; }
    void OnPoolSpawn() override {}
    void OnPoolReturn() override {}
};
} // namespace

TEST_F(ResourceManagerTest, ResourceDataIsTheFirstEntryForTheResourceOrEmpty) {
    // With no entry for the resource, the lookup gives back empty data rather than failing.
    EXPECT_FALSE(rm->GetResourceData(ResourceType::Cash).Icon.has_value());
    EXPECT_FALSE(rm->GetResourceData(ResourceType::Cash).Feedback);

    // Authored on a template: the icon is copied with the manager, the visual's template is
    // outside the copied tree and stays what it was.
    Node visual("FlyingCash");
    CashVisual* feedback = visual.AddComponent<CashVisual>();
    Node templ("Resources");
    auto* authored = templ.AddComponent<ResourceManager>();
    // Two entries for the same resource show that the search stops at the first: Coin is expected
    // and Ticket is ignored.
    authored->icons = {{ResourceType::Cash, ResourceIcon{UiIcon::Coin, {1, 0.8f, 0.2f, 1}}, feedback},
                       {ResourceType::Cash, ResourceIcon{UiIcon::Ticket, {1, 1, 1, 1}}, nullptr}};
    ResourceManager* copy = scene.Instantiate(*authored);
    ResourceData data = copy->GetResourceData(ResourceType::Cash);
    ASSERT_TRUE(data.Icon.has_value());
    EXPECT_EQ(data.Icon->icon, UiIcon::Coin) << "the first entry wins";
    EXPECT_EQ(data.Feedback.Get(), feedback);

    UiImage image;
    data.Icon->ShowOn(image);
    EXPECT_EQ(image.icon, UiIcon::Coin);
    EXPECT_EQ(image.colour, glm::vec4(1, 0.8f, 0.2f, 1));
}

TEST(ResourceManagerData, TheGameShowsCashWithACoin) {
    DataLibrary data(DataLibrary::DefaultRoot());
    // The scene's template is read directly, without making a copy in a scene.
    const Node& main = data.Template("$scenes/Main");
    const ResourceManager* rm = main.GetComponentInChildren<ResourceManager>(true);
    ASSERT_NE(rm, nullptr);
    ResourceData cash = rm->GetResourceData(ResourceType::Cash);
    EXPECT_EQ(cash.Resource, ResourceType::Cash);
    ASSERT_TRUE(cash.Icon.has_value());
    EXPECT_EQ(cash.Icon->icon, UiIcon::Coin);
    // The cast gives null for any other kind of visual, so the check below pins the type as well
    // as its presence.
    const auto* flying = dynamic_cast<const FlyingResource*>(cash.Feedback.Get());
    ASSERT_NE(flying, nullptr) << "paid cash flies onto the pads";
    EXPECT_EQ(flying->PoolingName(), "__Resource_Cash");
}
