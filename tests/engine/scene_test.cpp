#include <gtest/gtest.h>

#include "engine/scene/scene.h"

using namespace mq;

TEST(Scene, Builds) {
    Scene scene;
    Node* n = scene.CreateNode("a");
    EXPECT_TRUE(n->IsActiveInHierarchy());
}
