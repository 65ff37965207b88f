#include "game/presentation/demo/item_showcase.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/core/pool/object_pool.h"
#include "item_test_kit.h"

namespace mq {
namespace {

using testing::FRAME;
using testing::TestItem;

// Two kinds hopping from A over a raised B to C, one lane (1 along z) apart.
struct ItemShowcaseTest : ::testing::Test {
    Scene scene;
    ObjectPool* pool = scene.CreateNode("Pool")->AddComponent<ObjectPool>();
    Node templA{"DiscLike"}, templB{"BoxLike"};
    Node* stand = scene.CreateNode("Showcase");
    ItemShowcase* show = stand->AddComponent<ItemShowcase>();
    const glm::vec3 a{0, 0, 0}, b{2, 1, 0}, c{4, 0, 0};

    void SetUp() override {
        pool->SetUp();
        for (auto [templ, name] : {std::pair{&templA, "Show_A"}, std::pair{&templB, "Show_B"}})
            templ->AddComponent<TestItem>()->config.PoolName = name;
        show->items = {templA.GetComponent<TestItem>(), templB.GetComponent<TestItem>()};
        for (glm::vec3 p : {a, b, c}) {
            Node* point = scene.CreateNode("Point", stand);
            point->GetTransform().SetPosition(p);
            show->points.push_back(point);
        }
        show->laneOffset = {0, 0, 1};
        show->stagger = 0.1f;
        show->restTime = 0.2f;
    }
    // The item of a pool out on the stand, if any.
    TestItem* Out(const std::string& poolName) const {
        std::vector<TestItem*> items;
        stand->GetComponentsInChildren(items, false);
        for (TestItem* item : items)
            if (item->PoolingName() == poolName) return item;
        return nullptr;
    }
    template <class F>
    bool RunUntil(float seconds, F done) {
        for (int i = 0; i * FRAME < seconds; ++i) {
            scene.StepFrame(FRAME);
            if (done()) return true;
        }
        return false;
    }
};

TEST_F(ItemShowcaseTest, EachKindHopsAlongTheRouteWithItsSpinAndGoesBackToThePool) {
    scene.StepFrame(FRAME);
    TestItem* first = Out("Show_A");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetTransform().Position(), a);
    EXPECT_EQ(Out("Show_B"), nullptr) << "the second kind starts a stagger later";
    ASSERT_TRUE(RunUntil(0.2f, [&] { return Out("Show_B") != nullptr; }));
    EXPECT_EQ(Out("Show_B")->GetTransform().Position(), a + glm::vec3(0, 0, 1));

    // Each point of the route in turn: in the air with a spin about the item's z axis, then
    // landed exactly on the point.
    for (glm::vec3 point : {b, c}) {
        ASSERT_TRUE(RunUntil(1, [&] { return first->IsBeingSent(); }));
        testing::Frames(scene, 12); // a third of the way
        EXPECT_TRUE(first->IsBeingSent());
        EXPECT_GT(first->GetTransform().Position().y, point.y * 0.3f + 0.5f) << "above the straight path";
        glm::vec3 side = first->GetTransform().LocalRotation() * glm::vec3(1, 0, 0);
        EXPECT_LT(side.x, 0.9f) << "turned";
        EXPECT_NEAR(side.z, 0, 1e-4f) << "about the z axis";
        ASSERT_TRUE(RunUntil(1, [&] { return !first->IsBeingSent(); }));
        glm::vec3 landed = first->GetTransform().Position();
        EXPECT_NEAR(glm::distance(landed, point), 0, 1e-5f);
    }

    ASSERT_TRUE(RunUntil(1, [&] { return show->Rounds() >= 1; }));
    EXPECT_FALSE(first->GetNode().IsActiveSelf());
    EXPECT_EQ(first->GetNode().Parent(), &pool->GetNode());
    // The next round takes the same item from the pool, at the start again.
    EXPECT_EQ(ObjectPool::IdleCount("Show_A"), 1u);
    ASSERT_TRUE(RunUntil(0.3f, [&] { return Out("Show_A") != nullptr; }));
    EXPECT_EQ(Out("Show_A"), first);
    EXPECT_EQ(first->GetTransform().Position(), a);
    EXPECT_EQ(ObjectPool::IdleCount("Show_A"), 0u);
}

TEST_F(ItemShowcaseTest, ARouteOfOnePointShowsNothing) {
    LogCapture log;
    show->points.resize(1);
    scene.Step(1.0);
    EXPECT_EQ(Out("Show_A"), nullptr);
    EXPECT_EQ(show->Rounds(), 0);
    EXPECT_TRUE(log.Contains("needs two points"));
}

} // namespace
} // namespace mq
