/*
 * Checks the worker template in the game's data, using the player template as the measure for its
 * pile and its colours. It also confirms that the global config spawns workers from this very
 * template, so what is checked here is what gets hired.
 */
#include <gtest/gtest.h>

#include "engine/library/library.h"
#include "engine/render/mesh_renderer.h"
#include "game/characters/player/player.h"
#include "game/items/inventory/inventory_controller.h"
#include "game/level/game.h"
#include "game/rope/point_body.h"
#include "game/tasks/ai_character.h"

namespace mq {
namespace {

// A missing part, mesh or material gives -1 in every channel, which no real colour has, so it
// can't be mistaken for black.
glm::vec4 Colour(const Node& figure, const char* path) {
    const Node* part = figure.FindPath(path);
    const MeshRenderer* mesh = part ? part->GetComponent<MeshRenderer>() : nullptr;
    return mesh && mesh->material ? mesh->material->colour : glm::vec4(-1);
}

TEST(WorkerTemplate, IsAHiredWorkerInItsOwnUniformWithAPileThatSwaysLikeThePlayers) {
    DataLibrary data(DataLibrary::DefaultRoot());
    const Node& worker = data.Template("$characters/Worker");
    const AICharacter* ai = worker.GetComponent<AICharacter>();
    ASSERT_NE(ai, nullptr);
    EXPECT_NE(ai->Config, nullptr);
    EXPECT_TRUE(ai->Animator && ai->ResourcePoint && ai->UpgradeParticleSystem);
    ASSERT_TRUE(ai->sleepObject);
    EXPECT_FALSE(ai->sleepObject->IsActiveSelf()) << "awake until it finds no chore";
    EXPECT_EQ(ai->Inventory.Get(), worker.GetComponent<InventoryController>());
    EXPECT_EQ(ai->PoolingName(), "_AICharacter");

    const Node& player = data.Template("$characters/Player");
    const PointBody* workerPile = worker.GetComponentInChildren<PointBody>(true);
    const PointBody* playerPile = player.GetComponentInChildren<PointBody>(true);
    ASSERT_TRUE(workerPile && playerPile);
    EXPECT_EQ(workerPile->config, playerPile->config);

    for (const char* part : {"Figure/Hips/Torso", "Figure/Hips/LeftArm"}) {
        SCOPED_TRACE(part);
        const glm::vec4 uniform = Colour(worker, part);
        // Without this check a part missing from the worker would pass the next line, as -1 lies
        // far from any real colour.
        ASSERT_NE(uniform, glm::vec4(-1));
        // The distance runs over all four channels: 0.31 in one channel is enough, and so is 0.18
        // in each of three.
        EXPECT_GT(glm::length(uniform - Colour(player, part)), 0.3f);
    }

    const GameGlobalConfig& global = data.Record<GameGlobalConfig>("$configs/GameGlobal");
    EXPECT_EQ(global.workerTemplate.Get(), ai);
}

} // namespace
} // namespace mq
