/*
 * Checks how the static calls of ObjectPool queue, reuse and discard idle objects, using a small
 * pooled component that counts its spawn and return hooks. The fixture runs SetUp on a pool
 * component in a scene before each test body. Its two templates sit on nodes outside that scene.
 * The tests pass a template to SpawnObject, hand the result to ReturnInPool, and compare pointers
 * to tell a reused object from a fresh one.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "game/core/pool/object_pool.h"

using namespace mq;

namespace {
class Token : public PooledObject {
    MQ_COMPONENT(Token)
public:
    std::string poolName = "Token";
    int spawns = 0, returns = 0;
    static void Describe(Fields<Token>& f) { f.Add("poolName", &Token::poolName); }
    std::string PoolingName() const override { return poolName; }
    // Both hooks switch the node as well as count, so the tests can read reuse from the counters
    // and idleness from the active flag.
    void OnPoolSpawn() override {
        ++spawns;
        GetNode().SetActive(true);
    }
    void OnPoolReturn() override {
        ++returns;
        GetNode().SetActive(false);
    }
};

struct PoolTest : ::testing::Test {
    Scene scene;
    // Members are initialised in the order they are declared, so the scene must stay above the
    // pool and the owner, and the template nodes above the tokens added to them.
    ObjectPool* pool = scene.CreateNode("Pool")->AddComponent<ObjectPool>();
    Node templA{"A"}, templB{"B"};
    Token* a = templA.AddComponent<Token>();
    Token* b = templB.AddComponent<Token>();
    Node* owner = scene.CreateNode("Owner");
    void SetUp() override { pool->SetUp(); }
};
} // namespace

TEST_F(PoolTest, ReturnedObjectsComeBackFirstInFirstOut) {
    Token* first = ObjectPool::SpawnObject(*a, owner);
    Token* second = ObjectPool::SpawnObject(*a, glm::vec3(1, 2, 3), owner);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->GetTransform().Position(), glm::vec3(1, 2, 3));
    ObjectPool::ReturnInPool(*first);
    ObjectPool::ReturnInPool(*second);
    EXPECT_FALSE(first->GetNode().IsActiveSelf());
    EXPECT_EQ(&first->GetNode().GetTransform().GetNode(), &first->GetNode());
    EXPECT_EQ(first->GetNode().Parent(), &pool->GetNode());

    EXPECT_EQ(ObjectPool::SpawnObject(*a, owner), first);
    EXPECT_EQ(ObjectPool::SpawnObject(*a, owner), second);
    // One call for the first spawn and one for the reuse.
    EXPECT_EQ(first->spawns, 2);
    EXPECT_EQ(first->GetNode().Parent(), owner);
    EXPECT_TRUE(first->GetNode().IsActiveInHierarchy());
}

TEST_F(PoolTest, TemplatesWithOneNameShareAQueue) {
    // Both templates carry the name "Token", so an object copied from one may be handed out for
    // the other: the queue is keyed by name, not by template.
    Token* fromA = ObjectPool::SpawnObject(*a, owner);
    ObjectPool::ReturnInPool(*fromA);
    EXPECT_EQ(ObjectPool::SpawnObject(*b, owner), fromA);
}

TEST_F(PoolTest, PreSpawnedObjectsAreQueuedSwitchedOff) {
    pool->settings.push_back({a, 3});
    // The fixture's SetUp ran with empty settings, so a second call is needed to make the three
    // objects.
    pool->SetUp();
    EXPECT_EQ(ObjectPool::IdleCount("Token"), 3u);
    EXPECT_EQ(pool->GetNode().ChildCount(), 3u);
    Node* idle = pool->GetNode().Child(0);
    EXPECT_FALSE(idle->IsActiveSelf());
    EXPECT_EQ(ObjectPool::SpawnObject(*a, owner)->GetNode().InstanceId(), idle->InstanceId());
}

TEST_F(PoolTest, WrongReturnsDestroyTheObjectWithAWarning) {
    LogCapture log;
    Token* stray = scene.CreateNode("stray")->AddComponent<Token>();
    stray->poolName = "NeverSpawned";
    // The Ref turns false once its object is destroyed, which a raw pointer could not show.
    Ref<Token> strayRef = stray;
    ObjectPool::ReturnInPool(*stray);
    EXPECT_TRUE(
        log.Contains("NeverSpawned is not being spawned from pool so can't be returned in pool this will "
                     "cause memory leaks"));

    // Once the pool's object is gone (its queues went with it), a spawn makes a fresh object
    // that has nowhere to go back to.
    pool->GetNode().Destroy();
    scene.StepFrame(0.01f);
    Token* spawned = ObjectPool::SpawnObject(*a, owner);
    Ref<Token> spawnedRef = spawned;
    ObjectPool::ReturnInPool(*spawned);
    EXPECT_TRUE(log.Contains("Pool Object was not placed in the scene, Destroying Current Objects"));
    scene.StepFrame(0.01f);
    EXPECT_FALSE(strayRef);
    EXPECT_FALSE(spawnedRef);
}

TEST_F(PoolTest, IdleObjectsDestroyedWithTheirSceneAreSkipped) {
    Token* t = ObjectPool::SpawnObject(*a, owner);
    ObjectPool::ReturnInPool(*t);
    t->GetNode().Destroy(); // gone with a reload, while the static queue still lists it
    scene.StepFrame(0.01f);
    Token* fresh = ObjectPool::SpawnObject(*a, owner);
    ASSERT_NE(fresh, nullptr);
    // A reused token would show 2 here, since the destroyed one had been spawned once already.
    EXPECT_EQ(fresh->spawns, 1);
}

// The idle ring wraps before it grows: growing must keep the oldest idle object first.
TEST_F(PoolTest, OldestIdleObjectComesFirstWhenTheRingWrapsAndGrows) {
    // Eight returns less three spawns leave five idle, and four more returns make nine. In a ring
    // of eight slots the head is then at slot 3, objects 8 to 10 wrap into slots 0 to 2, and
    // object 11 forces the growth.
    std::vector<Token*> made;
    for (int i = 0; i < 12; ++i)
        made.push_back(ObjectPool::SpawnObject(*a, owner));
    for (int i = 0; i < 8; ++i)
        ObjectPool::ReturnInPool(*made[i]);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ObjectPool::SpawnObject(*a, owner), made[i]);
    for (int i = 8; i < 12; ++i)
        ObjectPool::ReturnInPool(*made[i]);
    ASSERT_EQ(ObjectPool::IdleCount("Token"), 9u);
    for (int i = 3; i < 12; ++i)
        EXPECT_EQ(ObjectPool::SpawnObject(*a, owner), made[i]) << "spawn " << i - 3 << " after the growth";
}
