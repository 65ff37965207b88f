/*
 * Checks how the singleton lookup follows the life of scenes. Instance() must find a component
 * under an inactive node, give null with one warning after its destruction, and then find the
 * manager of a later scene, or of the older scene that is left when a newer one goes.
 */
#include <gtest/gtest.h>

#include "game/core/singleton.h"

using namespace mq;

namespace {
class Manager : public Singleton<Manager> {
    MQ_COMPONENT(Manager)
};
} // namespace

TEST(Singleton, FindsInactiveInstanceAndLooksAgainAfterDestruction) {
    LogCapture log;
    {
        Scene scene;
        Node* n = scene.CreateNode("managers");
        Node* child = n->CreateChild("m");
        Manager* m = child->AddComponent<Manager>();
        n->SetActive(false);
        EXPECT_EQ(Manager::Instance(), m);
        child->Destroy();
        // A frame is stepped after Destroy() and before the lookup, which must then give null and
        // not the earlier result.
        scene.StepFrame(0.01f);
        EXPECT_EQ(Manager::Instance(), nullptr);
        EXPECT_TRUE(log.Contains("Can't Find Instance Of Type (anonymous namespace)::Manager In the scene"))
            << log.Text();
    }
    Scene next; // a reloaded scene with its own manager
    Manager* fresh = next.CreateNode("m")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), fresh);
    // Still one warning: the lookup in the new scene succeeded and logged nothing.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST(Singleton, LooksInThePreviousSceneOnceANewerSceneIsGone) {
    Scene scene;
    Manager* m = scene.CreateNode("m")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), m);
    { Scene preview; } // a short-lived scene made and dropped while the level plays
    m->GetNode().Destroy();
    scene.StepFrame(0.01f);
    Manager* replacement = scene.CreateNode("m2")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), replacement);
}
