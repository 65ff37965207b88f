/*
 * Checks scenes, nodes, transforms, refs and events by driving them and comparing what comes out.
 * For lifecycles, a test component turns every hook into a "tag.hook" entry in one journal;
 * attaching, toggling, destroying and StepFrame fire the hooks, and the joined entries are
 * compared with one expected string. The fixture points a global at its own journal before each
 * test body and resets it when it goes, so the component can record without knowing the fixture.
 * The transform, active-scene, event and ref tests at plain TEST level use no journal.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/library/ref_codec.h"
#include "engine/scene/scene.h"

using namespace mq;

namespace {
// Records every hook it gets, in order, into a shared journal.
struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& s) { lines.push_back(s); }
    // Puts one space between entries and none in front, so "a.create" and "a.enable" become
    // "a.create a.enable". No entries give an empty string.
    std::string Join() const {
        std::string out;
        for (auto& l : lines)
            out += (out.empty() ? "" : " ") + l;
        return out;
    }
};

// Null means that nobody is recording, and hooks are then dropped.
Journal* g_Journal = nullptr;

class Hooks : public Component {
    MQ_COMPONENT(Hooks)
public:
    std::string tag = "h";
    static void Describe(Fields<Hooks>& f) { f.Add("tag", &Hooks::tag); }
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnStart() override { Note("start"); }
    void OnTick(float) override { Note("tick"); }
    void OnLateTick(float) override { Note("late"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }

private:
    void Note(const char* hook) {
        if (g_Journal) g_Journal->Add(tag + "." + hook);
    }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { g_Journal = &journal; }
    // This body runs before the members are destroyed, so hooks fired while the scene tears down
    // find a null pointer and leave no entries.
    ~SceneTest() override { g_Journal = nullptr; }
    // The tag is set before attaching because attaching to an active node in the scene fires
    // create and enable at once, and both entries already carry the tag. The node takes ownership;
    // the returned pointer is only for looking and toggling.
    Hooks* Add(Node* n, const std::string& tag) {
        auto h = std::make_unique<Hooks>();
        h->tag = tag;
        Hooks* raw = h.get();
        n->AttachComponent(std::move(h));
        return raw;
    }
    Journal journal;
    Scene scene; // destroyed before the journal is detached
};
} // namespace

TEST_F(SceneTest, LifecycleRunsInFrameOrder) {
    Node* n = scene.CreateNode("n");
    Add(n, "a");
    scene.StepFrame(0.1f);
    scene.StepFrame(0.1f);
    // Create and enable come from attaching. The first frame adds start, tick and late, the second
    // only tick and late.
    EXPECT_EQ(journal.Join(), "a.create a.enable a.start a.tick a.late a.tick a.late");
}

TEST_F(SceneTest, TicksFollowEnableOrderAndStartRunsOnce) {
    Node* n = scene.CreateNode("n");
    Hooks* a = Add(n, "a");
    Add(n, "b");
    scene.StepFrame(0.1f);
    journal.lines.clear();
    a->SetEnabled(false);
    a->SetEnabled(true); // now enabled after b
    scene.StepFrame(0.1f);
    // Re-enabling moves a to the end of the tick order. All ticks come before the first late tick,
    // and a gets no second start.
    EXPECT_EQ(journal.Join(), "a.disable a.enable b.tick a.tick b.late a.late");
}

TEST_F(SceneTest, InstantiateCreatesWholeTreeBeforeEnablingAndCoversInactiveNodes) {
    // This tree is built outside the scene and serves only as a source to copy from.
    Node templ("root");
    Add(&templ, "r");
    Node* hidden = templ.CreateChild("hidden");
    hidden->SetActive(false);
    Add(hidden, "h");
    Add(templ.CreateChild("shown"), "s");
    journal.lines.clear(); // template nodes get no hooks

    scene.Instantiate(templ);
    // The copy is walked parent first, with children in the order they were added. The component h
    // is created although its node is inactive, but it gets no enable.
    EXPECT_EQ(journal.Join(), "r.create h.create s.create r.enable s.enable");
}

TEST_F(SceneTest, ActivityFollowsHierarchy) {
    Node* parent = scene.CreateNode("p");
    Node* child = parent->CreateChild("c");
    Add(child, "c");
    parent->SetActive(false);
    EXPECT_FALSE(child->IsActiveInHierarchy());
    EXPECT_TRUE(child->IsActiveSelf());
    // The child is already inactive through its parent, so this adds no second disable. It does
    // keep the child off when the parent comes back, and only switching the child itself on gives
    // the last enable.
    child->SetActive(false);
    parent->SetActive(true);
    EXPECT_FALSE(child->IsActiveInHierarchy());
    child->SetActive(true);
    EXPECT_TRUE(child->IsActiveInHierarchy());
    EXPECT_EQ(journal.Join(), "c.create c.enable c.disable c.enable");
}

TEST_F(SceneTest, StartWaitsUntilFirstActiveFrame) {
    Node* n = scene.CreateNode("n");
    n->SetActive(false);
    // Attaching to an inactive node fires create alone; enable waits for the node to become active
    // and start for the frame after that.
    Add(n, "a");
    scene.StepFrame(0.1f);
    EXPECT_EQ(journal.Join(), "a.create");
    n->SetActive(true);
    scene.StepFrame(0.1f);
    // Going off and on between two frames gives a disable and an enable, but start has already run
    // and must not come again.
    n->SetActive(false);
    n->SetActive(true);
    scene.StepFrame(0.1f);
    EXPECT_EQ(journal.Join(), "a.create a.enable a.start a.tick a.late a.disable a.enable a.tick a.late");
}

TEST_F(SceneTest, DestructionIsDeferredAndRefsReadEmptyAfterwards) {
    Node* n = scene.CreateNode("n");
    Node* child = n->CreateChild("c");
    Hooks* h = Add(child, "c");
    Ref<Node> nodeRef = n;
    Ref<Hooks> compRef = h;
    // Destroy only marks the tree: both refs still resolve until the next frame carries it out.
    // Destroying the parent takes the child and its component along.
    n->Destroy();
    EXPECT_TRUE(nodeRef);
    EXPECT_TRUE(compRef);
    scene.StepFrame(0.1f); // no start or tick once destruction is pending
    EXPECT_FALSE(nodeRef);
    EXPECT_FALSE(compRef);
    EXPECT_EQ(scene.RootCount(), 0u);
    EXPECT_EQ(journal.Join(), "c.create c.enable c.disable c.destroy");
}

TEST_F(SceneTest, ReparentKeepsWorldPlacementOrLocalValues) {
    Node* a = scene.CreateNode("a");
    a->GetTransform().SetLocalPosition({10, 0, 0});
    a->GetTransform().SetLocalEulerAngles({0, 90, 0});
    a->GetTransform().SetLocalScale(2.0f);
    Node* b = scene.CreateNode("b");
    b->GetTransform().SetPosition({1, 2, 3});
    b->GetTransform().SetEulerAngles({0, 45, 0});

    // With true the world placement stays, so the local values must absorb the parent's: under a
    // scale of 2, a world scale of 1 needs a local scale of 0.5.
    b->SetParent(a, true);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(b->GetTransform().Position(), glm::vec3(1, 2, 3), 1e-4f)));
    EXPECT_NEAR(AngleBetween(b->GetTransform().Rotation(), EulerToQuat({0, 45, 0})), 0.0f, 1e-2f);
    EXPECT_NEAR(b->GetTransform().LossyScale().x, 1.0f, 1e-5f);

    Node* c = scene.CreateNode("c");
    c->GetTransform().SetLocalPosition({1, 0, 0});
    // With false the local values stay and the world placement changes: (1,0,0) is scaled to
    // (2,0,0), turned to (0,0,-2) and moved by (10,0,0).
    c->SetParent(a, false);
    // Local (1,0,0) under a node turned 90° and scaled 2 lands 2 units along a's right.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(c->GetTransform().Position(), glm::vec3(10, 0, -2), 1e-4f)));
}

TEST(Transform, EulerRoundTripAndAxes) {
    const glm::vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {0, 270, 0}, {350, 5, 180}, {45, 135, 90}};
    for (glm::vec3 e : cases) {
        glm::quat q = EulerToQuat(e);
        // Compares rotations and not angles, since different triples can mean the same rotation,
        // such as 350 and -10 degrees about one axis.
        EXPECT_NEAR(AngleBetween(EulerToQuat(QuatToEuler(q)), q), 0.0f, 0.05f)
            << e.x << "," << e.y << "," << e.z;
    }
    Node n;
    n.GetTransform().SetEulerAngles({0, 90, 0});
    // A yaw of 90 degrees carries +Z to +X and +X to -Z.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(n.GetTransform().Forward(), glm::vec3(1, 0, 0), 1e-5f)));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(n.GetTransform().Right(), glm::vec3(0, 0, -1), 1e-5f)));
}

TEST_F(SceneTest, QueriesFollowHierarchyOrder) {
    Node* root = scene.CreateNode("root");
    Add(root, "r");
    Node* a = root->CreateChild("a");
    Add(a, "a");
    Node* a1 = a->CreateChild("a1");
    Add(a1, "a1");
    Node* b = root->CreateChild("b");
    Add(b, "b");
    // Hides a and, through it, a1, so the active query should find only r and b.
    a->SetActive(false);

    std::vector<Hooks*> all, active;
    root->GetComponentsInChildren(all, true);
    root->GetComponentsInChildren(active, false);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[1]->tag, "a");
    EXPECT_EQ(all[2]->tag, "a1");
    ASSERT_EQ(active.size(), 2u);
    EXPECT_EQ(active[1]->tag, "b");
    // The search begins at the node itself, so a1 finds its own component before its parent's,
    // although it is inactive here.
    EXPECT_EQ(a1->GetComponentInParent<Hooks>()->tag, "a1");
    EXPECT_EQ(scene.FindObjectOfType<Hooks>(true)->tag, "r");
    // FindPath follows names level by level from root, while FindDeep finds a descendant at any
    // depth by its bare name.
    EXPECT_EQ(root->FindPath("a/a1"), a1);
    EXPECT_EQ(root->FindDeep("a1"), a1);
    EXPECT_NE(a->InstanceId(), a1->InstanceId());
}

TEST_F(SceneTest, ReloadKeepsMarkedRootsAndRebuilds) {
    Node* kept = scene.CreateNode("kept");
    kept->KeepAcrossReloads();
    Node* gone = scene.CreateNode("gone");
    Ref<Node> goneRef = gone, keptRef = kept;
    int rebuilt = 0;
    scene.SetReloadHandler([&](Scene& s) {
        ++rebuilt;
        s.CreateNode("fresh");
    });
    scene.RequestReload();
    scene.StepFrame(0.1f);
    // By the end of this frame the unmarked root is gone, the marked one has kept its identity,
    // and the handler has run exactly once.
    EXPECT_FALSE(goneRef);
    EXPECT_TRUE(keptRef);
    EXPECT_EQ(rebuilt, 1);
    EXPECT_NE(scene.FindRoot("fresh"), nullptr);
}

TEST(Scene, ActiveSceneFallsBackToTheNewestOneAliveWhenScenesGo) {
    // Whatever was active before this test, possibly nothing; the last check must come back to the
    // same value.
    Scene* outside = Scene::Active();
    auto first = std::make_unique<Scene>();
    {
        Scene inner;
        EXPECT_EQ(Scene::Active(), &inner);
    }
    EXPECT_EQ(Scene::Active(), first.get());

    // Out of order: the older scene goes first while the newer one plays on.
    auto second = std::make_unique<Scene>();
    first.reset();
    EXPECT_EQ(Scene::Active(), second.get());
    second.reset();
    EXPECT_EQ(Scene::Active(), outside);
}

TEST(Event, RaiseUsesSnapshot) {
    Event<int> e;
    std::vector<std::string> calls;
    Subscription second;
    // The returned subscription is dropped and the handler still runs, so letting go of one does
    // not unsubscribe.
    e.Subscribe([&](int v) {
        calls.push_back("first" + std::to_string(v));
        second.Reset();                                     // still called in this raise
        e.Subscribe([&](int) { calls.push_back("late"); }); // only from the next raise
    });
    second = e.Subscribe([&](int) { calls.push_back("second"); });
    e.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first1", "second"}));
    calls.clear();
    e.Subscribe([&](int) { e.Clear(); });
    // The snapshot holds first, late and the clearing handler. First adds another late that is not
    // called in this raise, and Clear then removes everything.
    e.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first2", "late"}));
    EXPECT_TRUE(e.Empty());
}

TEST(Ref, EmptyAfterTargetIsGoneAndSlotReused) {
    Ref<Node> ref;
    {
        Node n;
        // The ref outlives the node, which ends with this block.
        ref = &n;
        EXPECT_TRUE(ref);
    }
    EXPECT_FALSE(ref);
    Node other; // may reuse the slot; the old handle must still read empty
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.Get(), nullptr);
}
