#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/library/library.h"
#include "engine/physics/collider.h"
#include "engine/physics/trigger_world.h"
#include "engine/scene/scene.h"

namespace mq {
namespace {

const float DT = 1.0f / 120.0f;

class PhysicsTriggers : public ::testing::Test {
protected:
    Collider* Make(const std::string& name, ColliderShape shape, bool trigger, glm::vec3 position,
                   Node* parent = nullptr) {
        Node* n = scene.CreateNode(name, parent);
        n->GetTransform().SetPosition(position);
        return AddCollider(n, shape, trigger);
    }
    Collider* AddCollider(Node* n, ColliderShape shape, bool trigger) {
        auto c = std::make_unique<Collider>();
        c->shape = shape;
        c->isTrigger = trigger;
        Collider* raw = c.get();
        n->AttachComponent(std::move(c));
        return raw;
    }
    Collider* Volume(const std::string& name, glm::vec3 position, ColliderShape shape = ColliderShape::Box) {
        Collider* v = Make(name, shape, true, position);
        Watch(*v);
        return v;
    }
    Collider* Body(const std::string& name, glm::vec3 position, ColliderShape shape = ColliderShape::Sphere) {
        return Make(name, shape, false, position);
    }
    // Journals "enter V B" / "exit V B" by node names; checks that no raise runs inside another.
    void Watch(Collider& volume) {
        volume.onEnter.Subscribe([this, &volume](Collider& other) { Note("enter", volume, other); });
        volume.onExit.Subscribe([this, &volume](Collider& other) { Note("exit", volume, other); });
    }
    void Note(const char* what, Collider& volume, Collider& other) {
        EXPECT_EQ(depth, 0) << "raised while another handler runs";
        ++depth;
        journal.push_back(std::string(what) + " " + volume.GetNode().Name() + " " + other.GetNode().Name());
        if (after) after(what, volume, other);
        --depth;
    }
    std::string Take() {
        std::string out;
        for (auto& l : journal)
            out += (out.empty() ? "" : ", ") + l;
        journal.clear();
        return out;
    }
    static void Place(Collider* c, glm::vec3 p) { c->GetTransform().SetPosition(p); }
    TriggerWorld& World() { return scene.Service<TriggerWorld>(); }

    std::vector<std::string> journal;
    std::function<void(const char*, Collider&, Collider&)> after; // runs inside a handler
    int depth = 0;
    Scene scene; // goes first: bodies still raise their exits while it is torn down
};

// Unit shapes: a box of side 1, a sphere of radius 0.5, a capsule of radius 0.5 and length 2
// standing up. Every pair just meets when the centres are 1 apart across the ground.
TEST_F(PhysicsTriggers, EnterAndExitForEveryShapePair) {
    const ColliderShape SHAPES[] = {ColliderShape::Box, ColliderShape::Sphere, ColliderShape::Capsule};
    const char* NAMES[] = {"box", "sphere", "capsule"};
    for (ColliderShape volumeShape : SHAPES)
        for (ColliderShape bodyShape : SHAPES) {
            SCOPED_TRACE(std::string(NAMES[int(volumeShape)]) + " volume, " + NAMES[int(bodyShape)] +
                         " body");
            Collider* v = Volume("V", {0, 0, 0}, volumeShape);
            Collider* b = Body("B", {5, 0, 0}, bodyShape);
            scene.StepFrame(DT);
            EXPECT_EQ(Take(), "");
            Place(b, {1.02f, 0, 0});
            scene.StepFrame(DT);
            EXPECT_EQ(Take(), "");
            Place(b, {0.98f, 0, 0});
            scene.StepFrame(DT);
            EXPECT_EQ(Take(), "enter V B");
            EXPECT_TRUE(World().IsInside(*b, *v));
            Place(b, {0.1f, 0, 0}); // deeper: still the same stay
            scene.StepFrame(DT);
            EXPECT_EQ(Take(), "");
            Place(b, {0, 0, -1.02f});
            scene.StepFrame(DT);
            EXPECT_EQ(Take(), "exit V B");
            EXPECT_EQ(World().ContactCount(), 0u);
            v->GetNode().Destroy();
            b->GetNode().Destroy();
            scene.StepFrame(DT);
            EXPECT_EQ(Take(), "");
        }
}

// The shape is placed by the node's world transform: parent placement, rotation and scale,
// with the centre offset and sizes in the node's own space.
TEST_F(PhysicsTriggers, ShapesFollowTheNodesWorldTransformAndScale) {
    Node* parent = scene.CreateNode("parent");
    parent->GetTransform().SetPosition({10, 0, 0});
    parent->GetTransform().SetLocalScale(glm::vec3(2, 1, 1));
    Collider* box = Make("box", ColliderShape::Box, true, {10, 0, 0}, parent);
    box->size = {1, 1, 4};
    box->center = {0, 0, 1};
    box->GetTransform().SetLocalEulerAngles({0, 90, 0}); // its z now runs along world x
    Collider* capsule = Make("capsule", ColliderShape::Capsule, true, {0, 0, 20});
    capsule->axis = ColliderAxis::X;
    capsule->height = 4;
    capsule->radius = 0.25f;
    capsule->GetTransform().SetLocalScale(glm::vec3(1, 2, 1)); // radius scaled by 2
    Collider* sphere = Make("sphere", ColliderShape::Sphere, true, {0, 0, -20});
    sphere->GetTransform().SetLocalScale(glm::vec3(1, 3, 1)); // largest scale wins
    Collider* probe = Body("probe", {100, 100, 100});
    probe->radius = 0.01f;

    struct Case {
        Collider* volume;
        glm::vec3 at;
        bool inside;
    };
    // box: centred 1 along its z, which the parent's x scale doubles: world x 12; 4 long on
    // its z, doubled too: world x [8, 16]; 1 wide on its x, which now runs along world z.
    const Case cases[] = {
        {box, {15.9f, 0, 0}, true},      {box, {8.1f, 0, 0}, true},       {box, {16.2f, 0, 0}, false},
        {box, {7.8f, 0, 0}, false},      {box, {12, 0, 0.45f}, true},     {box, {12, 0, 0.6f}, false},
        {capsule, {1.9f, 0, 20}, true},  {capsule, {0, 0.45f, 20}, true}, {capsule, {0, 0, 20.45f}, true},
        {capsule, {2.2f, 0, 20}, false}, {capsule, {0, 0, 20.6f}, false}, {sphere, {1.45f, 0, -20}, true},
        {sphere, {0, 0, -18.55f}, true}, {sphere, {1.6f, 0, -20}, false},
    };
    for (const Case& c : cases) {
        Place(probe, c.at);
        scene.StepFrame(DT);
        EXPECT_EQ(World().IsInside(*probe, *c.volume), c.inside)
            << c.volume->GetNode().Name() << " at " << c.at.x << "," << c.at.y << "," << c.at.z;
    }
}

// Volumes see bodies only; two volumes or two bodies never report each other.
// A zone's owner that subscribes when it starts still hears about a body that stood in the
// zone from the start: starts run before the frame's overlap pass.
struct StartListener : Component {
    MQ_COMPONENT(StartListener)
public:
    Collider* volume = nullptr;
    std::vector<std::string> heard;
    void OnStart() override {
        volume->onEnter.Subscribe([this](Collider& other) { heard.push_back(other.GetNode().Name()); });
    }
};

TEST_F(PhysicsTriggers, ASubscriberThatStartsWithTheZoneHearsBodiesAlreadyInside) {
    Collider* v = Make("V", ColliderShape::Box, true, {0, 0, 0});
    Body("B", {0.2f, 0, 0});
    auto listener = std::make_unique<StartListener>();
    listener->volume = v;
    StartListener* raw = listener.get();
    v->GetNode().AttachComponent(std::move(listener));
    scene.StepFrame(DT);
    EXPECT_EQ(raw->heard, std::vector<std::string>{"B"});
}

TEST_F(PhysicsTriggers, OnlyVolumeBodyPairsCount) {
    Volume("V1", {0, 0, 0});
    Volume("V2", {0.2f, 0, 0});
    Body("B1", {0, 0, 0});
    Body("B2", {0.1f, 0, 0});
    scene.StepFrame(DT);
    EXPECT_EQ(Take(), "enter V1 B1, enter V1 B2, enter V2 B1, enter V2 B2");
}

enum class Off { ComponentDisabled, NodeDeactivated, ParentDeactivated };
const char* OFF_NAMES[] = {"component disabled", "node deactivated", "parent deactivated"};

void SwitchOff(Collider* c, Off how, bool off) {
    switch (how) {
    case Off::ComponentDisabled:
        c->SetEnabled(!off);
        break;
    case Off::NodeDeactivated:
        c->GetNode().SetActive(!off);
        break;
    case Off::ParentDeactivated:
        c->GetNode().Parent()->SetActive(!off);
        break;
    }
}

TEST_F(PhysicsTriggers, SwitchingAVolumeOffForgetsOccupantsSilentlyAndOnAgainReportsThemAfresh) {
    for (Off how : {Off::ComponentDisabled, Off::NodeDeactivated, Off::ParentDeactivated}) {
        SCOPED_TRACE(OFF_NAMES[int(how)]);
        Node* holder = scene.CreateNode("holder");
        Collider* v = Make("V", ColliderShape::Box, true, {0, 0, 0}, holder);
        Watch(*v);
        Collider* b = Body("B", {0, 0, 0});
        scene.StepFrame(DT);
        EXPECT_EQ(Take(), "enter V B");

        SwitchOff(v, how, true);
        EXPECT_EQ(Take(), "");
        EXPECT_EQ(World().ContactCount(), 0u);
        scene.StepFrame(DT);
        Place(b, {0.2f, 0, 0}); // moving about inside changes nothing while off
        scene.StepFrame(DT);
        EXPECT_EQ(Take(), "");

        SwitchOff(v, how, false);
        EXPECT_EQ(Take(), ""); // reported by the next physics step, not by the switch
        scene.StepFrame(DT);
        EXPECT_EQ(Take(), "enter V B");
        Place(b, {5, 0, 0});
        scene.StepFrame(DT);
        EXPECT_EQ(Take(), "exit V B");

        holder->Destroy();
        b->GetNode().Destroy();
        scene.StepFrame(DT);
        EXPECT_EQ(Take(), "");
    }
}

// A body that stops taking part leaves every volume it was in with an exit, raised during
// the call that switched it off, so no volume ever lists an inactive or destroyed object.
TEST_F(PhysicsTriggers, SwitchingABodyOffRaisesItsExitsAtOnce) {
    for (Off how : {Off::ComponentDisabled, Off::NodeDeactivated, Off::ParentDeactivated}) {
        SCOPED_TRACE(OFF_NAMES[int(how)]);
        Volume("V1", {0, 0, 0});
        Volume("V2", {0.5f, 0, 0});
        Volume("Far", {9, 0, 0});
        Node* holder = scene.CreateNode("holder");
        Collider* b = Make("B", ColliderShape::Sphere, false, {0.25f, 0, 0}, holder);
        scene.StepFrame(DT);
        EXPECT_EQ(Take(), "enter V1 B, enter V2 B");

        SwitchOff(b, how, true);
        EXPECT_EQ(Take(), "exit V1 B, exit V2 B");
        EXPECT_EQ(World().ContactCount(), 0u);
        scene.StepFrame(DT);
        EXPECT_EQ(Take(), "");

        SwitchOff(b, how, false); // back on inside (a respawned pooled body)
        scene.StepFrame(DT);
        EXPECT_EQ(Take(), "enter V1 B, enter V2 B");

        for (size_t i = scene.RootCount(); i-- > 0;)
            scene.Root(i)->Destroy();
        scene.StepFrame(DT);
        Take();
    }
}

TEST_F(PhysicsTriggers, DestroyingABodyInsideRaisesItsExitWhileItsNodeStillExists) {
    Collider* v = Volume("V", {0, 0, 0});
    Collider* b = Body("B", {0, 0, 0});
    Node* child = scene.CreateNode("child", &b->GetNode());
    Collider* inner = AddCollider(child, ColliderShape::Box, false);
    scene.StepFrame(DT);
    EXPECT_EQ(Take(), "enter V B, enter V child");
    std::vector<std::string> seen;
    v->onExit.Subscribe([&](Collider& other) {
        // Everything on the leaving node is still there to look at.
        seen.push_back(other.GetNode().Name() +
                       (other.GetNode().GetComponent<Collider>() ? " whole" : " torn"));
    });
    b->GetNode().Destroy(); // goes at the end of the frame
    EXPECT_EQ(Take(), "");
    scene.StepFrame(DT);
    EXPECT_EQ(Take(), "exit V B, exit V child");
    EXPECT_EQ(seen, (std::vector<std::string>{"B whole", "child whole"}));
    EXPECT_EQ(World().ContactCount(), 0u);
    EXPECT_EQ(World().ColliderCount(), 1u);
    (void)inner;
}

TEST_F(PhysicsTriggers, DestroyingAVolumeRaisesNothing) {
    Collider* v = Volume("V", {0, 0, 0});
    Body("B", {0, 0, 0});
    scene.StepFrame(DT);
    EXPECT_EQ(Take(), "enter V B");
    v->GetNode().Destroy();
    scene.StepFrame(DT);
    scene.StepFrame(DT);
    EXPECT_EQ(Take(), "");
    EXPECT_EQ(World().ContactCount(), 0u);
}

TEST_F(PhysicsTriggers, TwoCollidersOnOneBodyGiveTwoEntries) {
    Collider* v = Volume("V", {0, 0, 0});
    Collider* first = Body("B", {0.3f, 0, 0});
    Collider* second = AddCollider(&first->GetNode(), ColliderShape::Box, false);
    std::vector<Collider*> entered, left;
    v->onEnter.Subscribe([&](Collider& c) { entered.push_back(&c); });
    v->onExit.Subscribe([&](Collider& c) { left.push_back(&c); });
    scene.StepFrame(DT);
    EXPECT_EQ(Take(), "enter V B, enter V B");
    EXPECT_EQ(entered, (std::vector<Collider*>{first, second}));

    second->center = {10, 0, 0}; // one of them moves away
    scene.StepFrame(DT);
    EXPECT_EQ(Take(), "exit V B");
    EXPECT_EQ(left, (std::vector<Collider*>{second}));

    first->GetNode().SetActive(false);
    EXPECT_EQ(Take(), "exit V B");
    EXPECT_EQ(left, (std::vector<Collider*>{second, first}));
}

// Within a step exits come before enters; each group is ordered by the volume, then the
// body, in the order they switched on, whatever their positions or names.
TEST_F(PhysicsTriggers, EventsComeInAFixedOrder) {
    auto run = [this]() {
        Collider* v3 = Volume("V3", {4, 0, 0});
        Collider* v1 = Volume("V1", {0, 0, 0});
        Volume("V2", {-4, 0, 0});
        Collider* bb = Body("Bb", {0, 0, 0});
        Collider* ba = Body("Ba", {4, 0, 0});
        scene.StepFrame(DT);
        std::string first = Take();
        Place(bb, {4, 0, 0});  // V1 → V3
        Place(ba, {-4, 0, 0}); // V3 → V2
        scene.StepFrame(DT);
        std::string second = Take();
        (void)v1;
        (void)v3;
        for (size_t i = scene.RootCount(); i-- > 0;)
            scene.Root(i)->Destroy();
        scene.StepFrame(DT);
        Take();
        return first + " | " + second;
    };
    std::string once = run();
    EXPECT_EQ(once, "enter V3 Ba, enter V1 Bb | exit V3 Ba, exit V1 Bb, enter V3 Bb, enter V2 Ba");
    EXPECT_EQ(run(), once);
}

// What a handler does to the world is queued behind the events already waiting.
TEST_F(PhysicsTriggers, HandlersNeverRunInsideEachOther) {
    enum { V1, V2, B1, B2, B3 };
    struct Case {
        const char* name;
        int target; // switched by the handler of the first event
        bool on;
        const char* expect; // this step / the next one
    };
    const Case cases[] = {
        // B2's enters were waiting, never raised: nothing is reported for it.
        {"body switched off before its enters", B2, false, "enter V1 B1, enter V2 B1 / "},
        // V2 forgets silently, even the enters it had not been told of yet.
        {"volume switched off", V2, false, "enter V1 B1, enter V1 B2 / "},
        // B1 was reported in V1 only: it leaves V1 after what was waiting; its enter in V2 is dropped.
        {"entering body switched off", B1, false, "enter V1 B1, enter V1 B2, enter V2 B2, exit V1 B1 / "},
        // A body switched on during the pass is seen by the next step.
        {"body switched on", B3, true,
         "enter V1 B1, enter V1 B2, enter V2 B1, enter V2 B2 / enter V1 B3, enter V2 B3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Collider* all[] = {Volume("V1", {0, 0, 0}), Volume("V2", {0.2f, 0, 0}), Body("B1", {0.1f, 0, 0}),
                           Body("B2", {0.1f, 0, 0}), Body("B3", {0.1f, 0, 0})};
        all[B3]->SetEnabled(false);
        bool done = false;
        after = [&](const char*, Collider&, Collider&) {
            if (!done) all[c.target]->SetEnabled(c.on);
            done = true;
        };
        scene.StepFrame(DT);
        std::string got = Take() + " / ";
        scene.StepFrame(DT);
        EXPECT_EQ(got + Take(), c.expect);
        after = nullptr;
        for (size_t i = scene.RootCount(); i-- > 0;)
            scene.Root(i)->Destroy();
        scene.StepFrame(DT);
        Take();
    }
}

// Exits raised at once (outside a step) follow the same rule: a handler that switches
// another body off has that body's exits raised after it returns.
TEST_F(PhysicsTriggers, ExitsRaisedAtOnceAreNotNestedEither) {
    Volume("V", {0, 0, 0});
    Collider* b1 = Body("B1", {0, 0, 0});
    Collider* b2 = Body("B2", {0, 0, 0});
    scene.StepFrame(DT);
    EXPECT_EQ(Take(), "enter V B1, enter V B2");
    after = [&](const char* what, Collider&, Collider& other) {
        if (std::string(what) == "exit" && &other == b1) b2->GetNode().SetActive(false);
    };
    b1->SetEnabled(false);
    EXPECT_EQ(Take(), "exit V B1, exit V B2");
}

TEST_F(PhysicsTriggers, ChangingRoleLeavesAndRejoins) {
    Collider* v = Volume("V", {0, 0, 0});
    Collider* b = Body("B", {0, 0, 0});
    scene.StepFrame(DT);
    EXPECT_EQ(Take(), "enter V B");
    b->isTrigger = true; // now a second volume: the pair no longer counts
    EXPECT_EQ(Take(), "");
    scene.StepFrame(DT);
    EXPECT_EQ(Take(), "exit V B");
    scene.StepFrame(DT);
    EXPECT_EQ(Take(), "");
    b->isTrigger = false;
    scene.StepFrame(DT);
    EXPECT_EQ(Take(), "enter V B");
    EXPECT_TRUE(World().IsInside(*b, *v));
}

// Bodies walk across a grid of volumes: the world's reports always match the geometry, and
// a walk along a row meets the volumes one after another.
TEST_F(PhysicsTriggers, MovingBodiesAcrossTheLevelMatchTheGeometry) {
    std::vector<Collider*> volumes;
    for (int x = 0; x < 8; ++x)
        for (int z = 0; z < 5; ++z) {
            Collider* v = Volume("V" + std::to_string(x) + "_" + std::to_string(z), {x * 3.0f, 0, z * 3.0f},
                                 ColliderShape(((x + z) % 3)));
            v->GetTransform().SetLocalEulerAngles({0, 17.0f * x, 0});
            volumes.push_back(v);
        }
    Collider* walker = Body("W", {-3, 0, 0}, ColliderShape::Capsule);
    walker->radius = 0.2f;
    std::string walk;
    for (int frame = 0; frame < 120; ++frame) {
        Place(walker, {-3 + frame * 0.25f, 0, 0});
        scene.StepFrame(DT);
        std::string got = Take();
        if (!got.empty()) walk += (walk.empty() ? "" : ", ") + got;
    }
    EXPECT_EQ(walk, "enter V0_0 W, exit V0_0 W, enter V1_0 W, exit V1_0 W, enter V2_0 W, exit V2_0 W, "
                    "enter V3_0 W, exit V3_0 W, enter V4_0 W, exit V4_0 W, enter V5_0 W, exit V5_0 W, "
                    "enter V6_0 W, exit V6_0 W, enter V7_0 W, exit V7_0 W");

    Place(walker, {100, 0, 100});
    scene.StepFrame(DT);
    EXPECT_EQ(Take(), "");

    // Many bodies wandering from cell to cell: what the events say is inside is exactly what
    // overlaps, every frame.
    std::vector<Collider*> bodies;
    for (int i = 0; i < 12; ++i)
        bodies.push_back(Body("B" + std::to_string(i), {0, 0, 0}, ColliderShape(i % 3)));
    std::set<std::pair<Collider*, Collider*>> inside;
    for (Collider* v : volumes) {
        v->onEnter.Subscribe([&inside, v](Collider& b) { EXPECT_TRUE(inside.insert({v, &b}).second); });
        v->onExit.Subscribe([&inside, v](Collider& b) { EXPECT_EQ(inside.erase({v, &b}), 1u); });
    }
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> step(-0.6f, 0.6f);
    size_t most = 0;
    for (int frame = 0; frame < 300; ++frame) {
        for (Collider* b : bodies) {
            glm::vec3 p = b->GetTransform().Position() + glm::vec3(step(rng), 0, step(rng));
            Place(b, glm::clamp(p, glm::vec3(-2, 0, -2), glm::vec3(24, 0, 15)));
        }
        scene.StepFrame(DT);
        std::set<std::pair<Collider*, Collider*>> expected;
        for (Collider* v : volumes)
            for (Collider* b : bodies)
                if (Overlaps(v->ComputeWorldShape(), b->ComputeWorldShape())) expected.insert({v, b});
        ASSERT_EQ(inside, expected) << "frame " << frame;
        most = std::max(most, inside.size());
    }
    EXPECT_GE(most, 3u); // the bodies did meet volumes on the way
    for (Collider* b : bodies)
        b->GetNode().Destroy(); // while `inside` still listens
    scene.StepFrame(DT);
    EXPECT_TRUE(inside.empty());
    journal.clear();
}

// Zones are authored in level files; a copy of a template keeps its shape and role.
TEST_F(PhysicsTriggers, CollidersLoadFromDataAndCopyWithTemplates) {
    std::filesystem::path root =
        std::filesystem::temp_directory_path() /
        ("marquee-physics-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(root / "t");
    std::ofstream(root / "t" / "Pad.json") << R"({"name": "Pad", "components": [
        {"type": "Collider", "shape": "Capsule", "axis": "X", "center": [0, 1, 0], "radius": 0.75,
         "height": 5, "isTrigger": true, "size": [1, 2, 3]}]})";
    {
        DataLibrary lib(root);
        const Node& pad = lib.Template("$t/Pad");
        Node* a = scene.Instantiate(pad);
        Node* b = scene.Instantiate(pad);
        b->GetTransform().SetPosition({10, 0, 0});
        for (Node* n : {a, b}) {
            const Collider* c = n->GetComponent<Collider>();
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->shape, ColliderShape::Capsule);
            EXPECT_EQ(c->axis, ColliderAxis::X);
            EXPECT_EQ(c->center, glm::vec3(0, 1, 0));
            EXPECT_EQ(c->size, glm::vec3(1, 2, 3));
            EXPECT_FLOAT_EQ(c->radius, 0.75f);
            EXPECT_FLOAT_EQ(c->height, 5);
            EXPECT_TRUE(c->isTrigger);
        }
        Watch(*b->GetComponent<Collider>());
        Body("B", {12.2f, 1, 0}); // inside the copy's capsule only by its length along x
        scene.StepFrame(DT);
        EXPECT_EQ(Take(), "enter Pad B");
    }
    std::filesystem::remove_all(root);
}

} // namespace
} // namespace mq
