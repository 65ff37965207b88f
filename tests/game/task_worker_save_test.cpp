/*
 * Loads hand-written worker records into the small task level and checks the workers that come out
 * of them. SetUp gives the level root its player and worker templates and a parent for characters,
 * which has to happen before Load. Load wraps the records into a whole save with no player record,
 * and Worker then picks the spawned workers out of the level's character list. Good records must
 * survive a save and a second read, while faulty or surplus ones are judged by the state they
 * leave and by the captured log.
 */
#include <string>

#include "engine/core/log.h"
#include "engine/nav/nav_mesh.h"
#include "game/characters/player/player.h"
#include "task_test_kit.h"

namespace mq {
namespace {

using test::TaskWorld;

// The level root of the task level, spawning workers from the worker template.
struct WorkerSaveTest : ::testing::Test {
    TaskWorld world;
    std::unique_ptr<Node> workerTemplate = TaskWorld::WorkerTemplate();
    std::unique_ptr<Node> playerTemplate = std::make_unique<Node>("Player");
    PlayerConfig playerConfig;
    GameGlobalConfig templates;

    void SetUp() override {
        Player* player = playerTemplate->AddComponent<Player>();
        player->Config = &playerConfig;
        playerTemplate->AddComponent<MovementController>();
        playerTemplate->AddComponent<NavAgent>();
        templates.playerTemplate = player;
        templates.workerTemplate = workerTemplate->GetComponent<AICharacter>();
        world.level->GlobalConfig = &templates;
        world.level->characterParent = world.level->GetNode().CreateChild("Characters");
    }
    // Worker i, counted from 0; the player is element 0 of the list.
    AICharacter* Worker(size_t i) const {
        // The cast gives null when the element is not a worker. The index is not checked against
        // the list, so the list must hold at least i + 2 characters.
        return dynamic_cast<AICharacter*>(world.level->Characters[i + 1].Get());
    }
    // Takes the records as bare JSON objects with commas between them, since the brackets are
    // added here. A failed read reports the loader's error text and returns false, so callers
    // assert on the result before touching any worker.
    bool Load(const std::string& workers) {
        std::string error;
        const bool read =
            world.level->LoadFromText(R"({"PlayerSave":null,"AISaves":[)" + workers + "]}", error);
        EXPECT_TRUE(read) << error;
        return read;
    }
};

TEST_F(WorkerSaveTest, WorkersComeBackWithTheirPlaceAndTheirLoadAndAreSavedTheSameWay) {
    // The two raw strings join into one argument, with the comma between the records at the end of
    // the first. The leading three numbers of Data are the position, so the first worker belongs
    // at (3, 0, 2).
    ASSERT_TRUE(Load(R"({"Data":[3,0,2,0,90,0],"InventorySave":{"ItemType":1,"Amount":3}},)"
                     R"({"Data":[-2,0,1,0,0,0],"InventorySave":{"ItemType":0,"Amount":0}})"));
    // A null player record still yields a player, so two workers make three characters.
    ASSERT_EQ(world.level->Characters.size(), 3u);
    AICharacter* first = Worker(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetTransform().Position(), glm::vec3(3, 0, 2));
    EXPECT_EQ(first->Inventory->ItemCount(), 3);
    EXPECT_EQ(first->Inventory->Version(), ItemVersion::MovieDisc);
    EXPECT_TRUE(Worker(1)->Inventory->IsEmpty());

    // The saved text is parsed again and checked field by field, so the layout of the text does
    // not matter.
    GameSave again;
    std::string error;
    ASSERT_TRUE(ReadSaveRecord(world.level->SaveToText(), again, error)) << error;
    ASSERT_EQ(again.AISaves.size(), 2u);
    EXPECT_EQ(again.AISaves[0]["InventorySave"]["ItemType"], 1);
    EXPECT_EQ(again.AISaves[0]["InventorySave"]["Amount"], 3);
    EXPECT_EQ(again.AISaves[1]["Data"][0], -2);
}

TEST_F(WorkerSaveTest, AWorkerSavedOffTheFloorStandsAtItsNearestPoint) {
    LogCapture log;
    // The floor ends at 15 on both axes, so x = 40 comes back to about 15 while z = 3, already
    // within range, stays.
    ASSERT_TRUE(Load(R"({"Data":[40,0,3,0,0,0]})"));
    const glm::vec3 at = Worker(0)->GetTransform().Position();
    EXPECT_TRUE(world.scene.Service<NavWorld>().Mesh()->IsOnMesh(at, 0.05f));
    EXPECT_NEAR(at.x, 15, 0.3f);
    EXPECT_NEAR(at.z, 3, 0.3f);
    EXPECT_TRUE(log.Contains("off the walkable floor"));
}

TEST_F(WorkerSaveTest, AWorkerRecordNamingAChoreLoadsTheWorkerIdle) {
    test::FixtureTask* chore = world.MakeTask<test::FixtureTask>("Chore");
    // The only chore in the level refuses work, so a worker that ended up with a task could only
    // have got it from the record.
    chore->valid = false;
    chore->ActivateTask();
    LogCapture log;
    ASSERT_TRUE(Load(R"({"Data":[1,0,1,0,0,0],"Task":"ProjectorTask","Station":"Projector 7"})"));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains("Task"));
    world.Seconds(1.2f);
    EXPECT_EQ(Worker(0)->CurrentTask(), nullptr);
    EXPECT_TRUE(Worker(0)->IsAsleep());
}

TEST_F(WorkerSaveTest, MoreSavedWorkersThanTheHiringRoomAllowsAreCapped) {
    // Must be set before loading. Three records against a limit of two drop the third, leaving 1 +
    // 2 = 3 characters.
    world.hr->AIPrice.maxLevel = 2;
    LogCapture log;
    ASSERT_TRUE(Load(R"({"Data":[1,0,1,0,0,0]},{"Data":[2,0,1,0,0,0]},{"Data":[3,0,1,0,0,0]})"));
    EXPECT_EQ(world.level->Characters.size(), 3u) << "the player and two workers";
    EXPECT_TRUE(log.Contains("the rest are left out"));
}

TEST_F(WorkerSaveTest, ADamagedWorkerRecordStartsAfreshWhereThePoolPutsIt) {
    LogCapture log;
    // Data is text where numbers belong. The worker is still spawned, but its well-formed
    // inventory of two items is dropped along with the rest of the record.
    ASSERT_TRUE(Load(R"({"Data":"here","InventorySave":{"ItemType":1,"Amount":2}})"));
    ASSERT_EQ(world.level->Characters.size(), 2u);
    EXPECT_TRUE(Worker(0)->Inventory->IsEmpty());
    EXPECT_TRUE(log.Contains("could not be read"));
}

} // namespace
} // namespace mq
