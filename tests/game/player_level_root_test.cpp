/*
 * Builds a small level by hand and checks how its root spawns characters, keeps them in a list,
 * and writes that list to a save and reads it back. The fixture stops short of loading, so a test
 * first calls LoadDefault or LoadFromText, or spawns directly. Characters come from the object
 * pool, and returning one there also takes it off the root's list. The root reads its templates
 * through a pointer to the fixture's config, so a test can remove one after the level is built and
 * see what the root does without it.
 */
#include <string>

#include "character_test_kit.h"
#include "engine/core/log.h"
#include "game/core/pool/object_pool.h"
#include "game/level/game.h"

namespace mq {
namespace {

using test::CharacterWorld;

// A level root with its character parent, a start point and the two templates.
struct LevelRootTest : ::testing::Test {
    CharacterWorld world;
    // The fixture owns both template trees, and the config below points into them, so they have to
    // live as long as the game may spawn from them.
    std::unique_ptr<Node> playerTemplate = world.PlayerTemplate();
    std::unique_ptr<Node> workerTemplate = world.CharacterTemplate();
    GameGlobalConfig templates;
    Game* game = nullptr;

    void SetUp() override {
        // The pool has to be ready before the root spawns its first character.
        world.scene.CreateNode("Pool")->AddComponent<ObjectPool>()->SetUp();
        templates.playerTemplate = playerTemplate->GetComponent<Player>();
        templates.workerTemplate = workerTemplate->GetComponent<Character>();
        // This node is a pattern outside the scene and is destroyed when SetUp returns. The tests
        // work with the instance made from it.
        Node level("Level");
        Game* root = level.AddComponent<Game>();
        root->GlobalConfig = &templates;
        root->characterParent = level.CreateChild("Characters");
        // The parent and the start point stand in different places, so a spawned player's position
        // tells which of the two was used.
        root->characterParent->GetTransform().SetPosition({1, 0, 1});
        root->playerStartPoint = level.CreateChild("Start");
        root->playerStartPoint->GetTransform().SetPosition({-4, 0, 6});
        root->playerStartPoint->GetTransform().SetEulerAngles({0, 90, 0});
        game = world.scene.Instantiate(*root);
    }
    GameSave RoundTrip() {
        GameSave save;
        std::string error;
        // An EXPECT is used because gtest's ASSERT macros cannot return from a function that gives
        // back a value. After a failed read the caller gets the save as far as it was filled.
        EXPECT_TRUE(ReadSaveRecord(game->SaveToText(), save, error)) << error;
        return save;
    }
};

TEST_F(LevelRootTest, AFreshGameHasOnlyThePlayerWhereThePoolPutsIt) {
    game->LoadDefault();
    ASSERT_EQ(game->Characters.size(), 1u);
    Player* player = game->GetPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetNode().Parent(), game->characterParent.Get());
    EXPECT_EQ(player->GetTransform().Position(), glm::vec3(1, 0, 1)) << "not moved to the start point";
    GameSave save = RoundTrip();
    // The player's save is optional, so its presence is checked before it is dereferenced.
    ASSERT_TRUE(save.PlayerSave.has_value());
    EXPECT_EQ(save.PlayerSave->Position(), glm::vec3(1, 0, 1));
    EXPECT_TRUE(save.AISaves.empty());
}

TEST_F(LevelRootTest, ThePlayerCanBeSpawnedOnTheStartPoint) {
    // Passing true is what moves the player to the start point and turns it; the default load
    // leaves it at the parent's position.
    Player* player = game->SpawnPlayer(true);
    EXPECT_EQ(player->GetTransform().Position(), glm::vec3(-4, 0, 6));
    EXPECT_NEAR(player->GetTransform().EulerAngles().y, 90, 1e-3f);
}

TEST_F(LevelRootTest, SavedWorkersComeBackInOrderAfterThePlayer) {
    // The first three numbers in Data are the position. Two workers with different places make a
    // swapped order visible, both in the list and in the record written again.
    const std::string text =
        R"({"PlayerSave":{"Data":[2,0,3,0,45,0],"InventorySave":{"ItemType":0,"Amount":0}},)"
        R"("AISaves":[{"Data":[5,0,5,0,0,0]},{"Data":[-5,0,-2,0,180,0]}],)"
        R"("soundSetting":true,"hapticSetting":true})";
    std::string error;
    ASSERT_TRUE(game->LoadFromText(text, error)) << error;
    ASSERT_EQ(game->Characters.size(), 3u);
    EXPECT_EQ(game->Characters[0].Get(), game->GetPlayer());
    EXPECT_EQ(game->Characters[0]->GetTransform().Position(), glm::vec3(2, 0, 3));
    EXPECT_EQ(game->Characters[1]->GetTransform().Position(), glm::vec3(5, 0, 5));
    EXPECT_EQ(game->Characters[2]->GetTransform().Position(), glm::vec3(-5, 0, -2));
    GameSave again = RoundTrip();
    ASSERT_EQ(again.AISaves.size(), 2u);
    EXPECT_EQ(again.AISaves[0]["Data"][0], 5);
    EXPECT_EQ(again.AISaves[1]["Data"][0], -5);
    // The turn is compared with a tolerance, since an angle may come back slightly off after being
    // applied to the transform.
    EXPECT_NEAR(again.AISaves[1]["Data"][4].get<float>(), 180, 1e-3f);
}

TEST_F(LevelRootTest, AKilledWorkerLeavesTheListAndTheSave) {
    game->LoadDefault();
    Character* first = game->SpawnAI(glm::vec3(3, 0, 3), glm::quat(1, 0, 0, 0));
    Character* second = game->SpawnAI(glm::vec3(-3, 0, 3), glm::quat(1, 0, 0, 0));
    ASSERT_EQ(game->Characters.size(), 3u);
    // Returning a worker to the pool is enough: the root hears of it and drops the entry. The
    // second worker then moves up from index 2 to 1, behind the player.
    ObjectPool::ReturnInPool(*first);
    ASSERT_EQ(game->Characters.size(), 2u);
    EXPECT_EQ(game->Characters[1].Get(), second);
    EXPECT_EQ(RoundTrip().AISaves.size(), 1u);

    LogCapture log;
    game->OnCharacterKilled(*second);
    // The first call removes the worker and the repeat finds nothing. It must log one error and
    // leave the player's entry alone.
    game->OnCharacterKilled(*second);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("Trying to remove character which is not here"));
    EXPECT_EQ(game->Characters.size(), 1u);
    EXPECT_EQ(game->Characters[0].Get(), game->GetPlayer());
}

TEST_F(LevelRootTest, WithoutAWorkerTemplateSavedWorkersAreKeptAsTheyWere) {
    // The level is already built, so the root has to look at the config when it spawns and not
    // keep an earlier copy of the pointer.
    templates.workerTemplate = nullptr;
    const std::string text = R"({"PlayerSave":null,"AISaves":[{"Data":[5,0,5,0,0,0],"InventorySave":)"
                             R"({"ItemType":1,"Amount":2}}],"soundSetting":true,"hapticSetting":true})";
    std::string error;
    ASSERT_TRUE(game->LoadFromText(text, error)) << error;
    EXPECT_EQ(game->Characters.size(), 1u) << "only the player, with its defaults";
    GameSave again = RoundTrip();
    // The worker could not be spawned, yet its record is written out again with its pile of 2.
    // Without this, one run lacking the template would wipe the workers from the save.
    ASSERT_EQ(again.AISaves.size(), 1u);
    EXPECT_EQ(again.AISaves[0]["InventorySave"]["Amount"], 2);
    LogCapture log;
    EXPECT_EQ(game->SpawnAI(glm::vec3(0), glm::quat(1, 0, 0, 0)), nullptr);
    EXPECT_TRUE(log.Contains("no worker template"));
}

TEST_F(LevelRootTest, WithoutAPlayerTemplateNothingSpawns) {
    templates.playerTemplate = nullptr;
    LogCapture log;
    game->LoadDefault();
    EXPECT_TRUE(game->Characters.empty());
    EXPECT_TRUE(log.Contains("no player template"));
    // With no player in the level, the record leaves the player's part empty instead of writing a
    // made-up position.
    EXPECT_FALSE(RoundTrip().PlayerSave.has_value());
}

} // namespace
} // namespace mq
