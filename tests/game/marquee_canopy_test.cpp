// The marquee's canopy over the entrance hides a player who walks in behind it from the camera;
// it turns see-through then, and solid again once the player has walked on.
#include <gtest/gtest.h>

#include "engine/library/library.h"
#include "engine/store/pref_store.h"
#include "game/core/save/save_manager.h"
#include "game/presentation/camera/occluder_fade.h"
#include "tests/game/film_set_test_kit.h"

namespace mq {
namespace {

TEST(MarqueeCanopy, FadesWhileThePlayerStandsBehindItAndNotOnceTheyWalkOn) {
    DataLibrary data{DataLibrary::DefaultRoot()};
    PrefStore prefs = PrefStore::OpenInMemory();
    // Past the tutorial, so the stick is free from the first frame.
    prefs.SetString(SaveManager::GetKey(test::CINEMA_LEVEL), R"({"Data":{"__Tutorial":"{\"Stage\":20}"}})");
    test::FilmSetRun run(data, prefs);
    ASSERT_NE(run.player, nullptr);
    Node* node = run.game->GetNode().FindDeep("Canopy");
    ASSERT_NE(node, nullptr);
    OccluderFade* canopy = node->GetComponent<OccluderFade>();
    ASSERT_NE(canopy, nullptr);
    run.scene->Step(0.5);
    EXPECT_FALSE(canopy->IsHiding()) << "the player starts in the lobby, in plain view";

    // Inside the lobby, just behind the entrance: the canopy is on the line to the camera.
    const glm::vec3 behind(-2.8f, 0, -11.3f);
    ASSERT_TRUE(run.SteerTo(
        behind, [&] { return glm::distance(run.At(), behind) < 0.3f; }, 10));
    run.scene->Step(0.5);
    EXPECT_TRUE(canopy->IsHiding());
    EXPECT_FLOAT_EQ(canopy->Opacity(), canopy->fadedAlpha);

    const glm::vec3 counter(3, 0, -7);
    ASSERT_TRUE(run.SteerTo(
        counter, [&] { return glm::distance(run.At(), counter) < 0.3f; }, 10));
    run.scene->Step(0.5);
    EXPECT_FALSE(canopy->IsHiding());
    EXPECT_EQ(canopy->Opacity(), 1);
}

} // namespace
} // namespace mq
