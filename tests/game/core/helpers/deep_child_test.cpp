#include "game/core/helpers/deep_child.h"

#include <gtest/gtest.h>

#include "engine/scene/node.h"

namespace mq {
namespace {

class Marker : public Component {
    MQ_COMPONENT(Marker)
};

// Stand
// ├── Left
// │   ├── Deep
// │   │   ├── Pin
// │   │   └── Right      (a namesake, deeper than Stand/Right)
// │   └── Tray
// └── Right
//     ├── Pin
//     └── Deep
struct Tree {
    Node root{"Stand"};
    Node* left = root.CreateChild("Left");
    Node* leftDeep = left->CreateChild("Deep");
    Node* deepPin = leftDeep->CreateChild("Pin");
    Node* namesake = leftDeep->CreateChild("Right");
    Node* tray = left->CreateChild("Tray");
    Node* right = root.CreateChild("Right");
    Node* rightPin = right->CreateChild("Pin");
    Node* rightDeep = right->CreateChild("Deep");
};

TEST(FindDeepChild, DirectChildrenFirstThenEachBranchInOrder) {
    Tree t;
    struct Case {
        const Node* parent;
        const char* name;
        Node* expected;
    } cases[] = {
        {&t.root, "Left", t.left},
        {&t.root, "Tray", t.tray},
        {&t.root, "Right", t.right},          // a direct child beats a deeper namesake found earlier
        {&t.root, "Deep", t.leftDeep},        // the first child's branch is searched first
        {&t.root, "Pin", t.deepPin},          // ... all of it, before the next child
        {t.right, "Pin", t.rightPin},         // searched below the given parent only
        {&t.root, "Right/Deep", t.rightDeep}, // a path through direct children
        {&t.root, "Deep/Pin", t.deepPin},     // a path found from a child
        {&t.root, "Stand", nullptr},          // never the parent itself
        {&t.root, "", nullptr},
        {&t.root, "Missing", nullptr},
        {nullptr, "Left", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Extantions::FindDeepChild(c.parent, c.name), c.expected) << c.name;
}

TEST(FindDeepChild, TheTypedFormReportsWhatItCouldNotFind) {
    Tree t;
    Marker* marker = t.rightPin->AddComponent<Marker>();
    LogCapture log;
    EXPECT_EQ(Extantions::FindDeepChild<Marker>(t.right, "Pin"), marker);
    EXPECT_EQ(Extantions::FindDeepChild<Node>(&t.root, "Tray"), t.tray);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    EXPECT_EQ(Extantions::FindDeepChild(&t.root, "Ghost"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "the plain form is silent";

    EXPECT_EQ(Extantions::FindDeepChild<Node>(&t.root, "Ghost"), nullptr);
    EXPECT_TRUE(log.Contains("Ghost"));
    EXPECT_TRUE(log.Contains("Stand"));
    EXPECT_EQ(Extantions::FindDeepChild<Marker>(t.left, "Tray"), nullptr); // there, but unmarked
    EXPECT_TRUE(log.Contains("Tray"));
    EXPECT_TRUE(log.Contains("Left"));
    EXPECT_EQ(Extantions::FindDeepChild<Marker>(nullptr, "Pin"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
}

} // namespace
} // namespace mq
