#include "game/core/helpers/hierarchy_hash.h"

#include <gtest/gtest.h>

#include "engine/scene/node.h"

namespace mq {
namespace {

constexpr uint64_t FNV_OF_EMPTY = 14695981039346656037ull; // the FNV-1a offset basis
constexpr uint64_t FNV_OF_A = 0xaf63dc4c8601ec8cull;       // FNV-1a 64 of "a"

// Level / Stations / Counter / Pile: four nodes, so two names count.
struct Chain {
    explicit Chain(const char* counter = "Counter", const char* stations = "Stations") : root("Level") {
        Node* s = root.CreateChild(stations);
        Node* c = s->CreateChild(counter);
        pile = c->CreateChild("Pile");
    }
    Node root;
    Node* pile;
};

TEST(ConstantHash, HashesTheNearestNamesOfTheTree) {
    Chain a, same, otherCounter("Till"), otherStations("Counter", "Rooms");
    EXPECT_EQ(AddOns::ConstantHash(*a.pile), AddOns::ConstantHash(*same.pile));
    EXPECT_NE(AddOns::ConstantHash(*a.pile), AddOns::ConstantHash(*otherCounter.pile));
    // Only (4 - 2) names, nearest first: the stations' name is not part of it.
    EXPECT_EQ(AddOns::ConstantHash(*a.pile), AddOns::ConstantHash(*otherStations.pile));

    // Nodes elsewhere in the tree count toward the number of names.
    a.root.CreateChild("Extra");
    EXPECT_NE(AddOns::ConstantHash(*a.pile), AddOns::ConstantHash(*otherStations.pile));
}

TEST(ConstantHash, SmallTreesAndTheRoot) {
    Node pair("x");
    Node* only = pair.CreateChild("a");
    EXPECT_EQ(AddOns::ConstantHash(*only), FNV_OF_EMPTY); // 2 nodes: no names
    EXPECT_EQ(AddOns::ConstantHash(pair), FNV_OF_EMPTY);

    Node three("x");
    Node* a = three.CreateChild("a");
    three.CreateChild("b");
    EXPECT_EQ(AddOns::ConstantHash(*a), FNV_OF_A); // 3 nodes: one name

    // From the root there are no ancestors to add: just its own name.
    Node lone("a");
    lone.CreateChild("1")->CreateChild("2");
    EXPECT_EQ(AddOns::ConstantHash(lone), FNV_OF_A);
}

} // namespace
} // namespace mq
