// The cinema level from the game's data, started by the real bootstrap as a new player starts
// it: the player is steered by the joystick onto the starting cash.
#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/input_state.h"
#include "engine/library/library.h"
#include "engine/nav/nav_world.h"
#include "engine/platform/platform.h"
#include "engine/store/pref_store.h"
#include "game/characters/movement/level_navigation.h"
#include "game/core/pool/object_pool.h"
#include "game/economy/resource_manager.h"
#include "game/items/stack/factory_stack.h"
#include "game/items/stack/resource_stack.h"
#include "game/level/game.h"
#include "game/level/game_manager.h"
#include "game/presentation/camera/camera_manager.h"
#include "tests/game/film_set_test_kit.h"

namespace mq {
namespace {

// The cinema level's run, with the starting cash pile at hand.
struct CinemaRun : test::FilmSetRun {
    // Stays null when the run has no game. OnPile and SteerOntoPile use it unchecked, so a test
    // has to rule out null before calling them.
    ResourceStack* pile = nullptr;

    CinemaRun(DataLibrary& data, PrefStore& prefs) : FilmSetRun(data, prefs) {
        pile = game ? game->startingCashPile.Get() : nullptr;
    }
    // The pile's zone lists the player's carried pile.
    bool OnPile() const {
        const auto& inside = pile->Trigger->Objects;
        return std::find(inside.begin(), inside.end(), player->Inventory.Get()) != inside.end();
    }
    // Holds the stick pushed toward the pile, as a thumb would, until the player stands on it.
    bool SteerOntoPile(float seconds) {
        // Steering goes through pointer events in the scene's own input service, so the press,
        // drag and release take the same route as real input.
        InputState& input = scene->Service<InputState>();
        const glm::vec2 press(400, 300);
        input.PointerDown(MOUSE_POINTER, press);
        bool there = false;
        // The limit counts simulated time, frame number times FILM_STEP, so a slow machine gets
        // just as many frames to arrive in.
        for (int frame = 0; frame * test::FILM_STEP < seconds && !there; ++frame) {
            glm::vec3 to = pile->GetTransform().Position() - At();
            // Height is dropped so that only the direction along the ground steers the player.
            to.y = 0;
            // The direction is worked out again each frame because the player moves. Normalizing
            // keeps the pointer 200 units from the press however near the pile is: a stick
            // direction of (1, 0) puts it at (600, 300).
            input.PointerMove(MOUSE_POINTER, press + glm::normalize(StickToward(to)) * 200.0f);
            scene->StepFrame(test::FILM_STEP);
            there = OnPile();
        }
        // Letting go takes one more frame for the scene to run with the pointer up. The result
        // still tells whether the pile was reached before that frame.
        input.PointerUp(MOUSE_POINTER, press);
        scene->StepFrame(test::FILM_STEP);
        return there;
    }
};

struct CinemaLevelTest : ::testing::Test {
    // The library and the preferences belong to the fixture, so they outlive each run inside a
    // test. A second run built on the same prefs finds what the first one saved.
    DataLibrary data{DataLibrary::DefaultRoot()};
    PrefStore prefs = PrefStore::OpenInMemory();
    LogCapture log;
};

TEST_F(CinemaLevelTest, ANewGameStartsWithThePlayerOnTheMeshBesideTheStartingCash) {
    CinemaRun run(data, prefs);
    ASSERT_NE(run.player, nullptr);
    ASSERT_NE(run.pile, nullptr);
    run.scene->Step(2.0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
    EXPECT_TRUE(run.game->GetNode().GetComponent<LevelNavigation>()->IsBuilt());
    EXPECT_EQ(run.game->Characters.size(), 1u);
    const glm::vec3 start = run.At();
    EXPECT_LT(glm::length(start - run.game->characterParent->GetTransform().Position()), 0.2f);
    EXPECT_LT(glm::length(start - run.pile->GetTransform().Position()), 4.0f) << "the cash is close by";
    EXPECT_EQ(run.pile->ItemCount(), 50) << "fifty bundles of one";
    CameraManager* rig = CameraManager::Instance();
    ASSERT_NE(rig, nullptr);
    ASSERT_NE(rig->Target(), nullptr);
    EXPECT_EQ(rig->Target()->Parent(), &run.player->GetNode());
}

TEST_F(CinemaLevelTest, SteppingOnTheStartingCashPaysItInDoublingBurstsAndARestartKeepsIt) {
    // Declared outside the block so that the amount survives the first run and can be compared
    // after the restart.
    uint64_t paid = 0;
    {
        // The block destroys this run before the next is built, so the two never exist together
        // and the saved state has to come through prefs.
        CinemaRun run(data, prefs);
        ASSERT_NE(run.pile, nullptr);
        run.scene->Step(2.0);
        ASSERT_EQ(run.pile->ItemCount(), 50);
        const uint64_t before = run.Cash();
        ASSERT_TRUE(run.SteerOntoPile(10)) << "the player did not reach the cash";
        // Half way through each pay-out step from the one the player arrived in.
        std::vector<int> left;
        run.scene->Step(0.05);
        // The count is taken before each step and an empty pile ends the loop, so zero is never
        // recorded. Fifty bundles leave 48, 44, 36 and 20, and the next burst takes the rest.
        for (int i = 0; i < 8 && !run.pile->IsEmpty(); ++i) {
            left.push_back(run.pile->ItemCount());
            run.scene->Step(0.1);
        }
        EXPECT_TRUE(run.OnPile()) << "the player stays on the cash once the stick is let go";
        run.scene->Step(1.0); // the last bundles land
        EXPECT_TRUE(run.pile->IsEmpty());
        // Guards the read of left[0] and makes sure at least two later bursts are compared.
        ASSERT_GE(left.size(), 3u);
        EXPECT_EQ(left[0], 48) << "the first burst of two as the player steps on";
        // Burst i should take 2 to the power i + 1, capped by what was left: 4 at i = 1, 8 at i =
        // 2, 16 at i = 3. The cap matters once fewer bundles remain than the doubled size.
        for (size_t i = 1; i < left.size(); ++i)
            EXPECT_EQ(left[i - 1] - left[i], std::min(1 << (i + 1), left[i - 1]))
                << "bursts double, step " << i;
        paid = run.Cash() - before;
        EXPECT_EQ(paid, 50u);
        // Saved while the run is still alive, since the manager is reached through its current
        // instance.
        ASSERT_TRUE(GameManager::Instance()->Save());
    }
    CinemaRun again(data, prefs);
    ASSERT_NE(again.pile, nullptr);
    again.scene->Step(2.0);
    EXPECT_TRUE(again.pile->IsEmpty()) << "the cash is not put out twice";
    // This compares a whole balance with a difference, so it also relies on the first run having
    // started with no cash.
    EXPECT_EQ(again.Cash(), paid) << "what was picked up is kept";
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

TEST_F(CinemaLevelTest, ARestartBeforeTheCashIsPickedUpKeepsThePile) {
    {
        CinemaRun run(data, prefs);
        run.scene->Step(2.0);
        ASSERT_EQ(run.pile->ItemCount(), 50);
        ASSERT_TRUE(GameManager::Instance()->Save());
    }
    CinemaRun again(data, prefs);
    again.scene->Step(2.0);
    EXPECT_EQ(again.pile->ItemCount(), 50);
    // Cash lying on the pile is not part of the balance until it is picked up.
    EXPECT_EQ(again.Cash(), 0u) << "a new player's only cash is on the pile";
}

} // namespace
} // namespace mq

namespace mq {
namespace {

// Reads the config records straight from the library, with no scene or player. Each template is
// asserted before it is followed.
TEST(CinemaPileRecords, TheOutputAndCashPilesTakeTheirSpacingFromTheirItems) {
    DataLibrary data(DataLibrary::DefaultRoot());
    const auto& discs = data.Record<FactoryStackConfig>("$configs/CameraDiscStack");
    ASSERT_TRUE(discs.productTemplate);
    EXPECT_EQ(discs.productTemplate->ItemVersion(), ItemVersion::MovieDisc);
    // Compared with the item's own size, not a fixed number, so resizing the item in the data does
    // not break the test.
    EXPECT_FLOAT_EQ(discs.XSpacing(), discs.productTemplate->Config().XSize);
    EXPECT_GE(discs.StackLimit.values[0], 4) << "the first film needs four discs on the pile";
    const auto& boxes = data.Record<FactoryStackConfig>("$configs/ShipOutputStack");
    ASSERT_TRUE(boxes.productTemplate);
    EXPECT_EQ(boxes.productTemplate->ItemVersion(), ItemVersion::Box);
    const auto& cash = data.Record<ResourceStackConfig>("$configs/CashStack");
    ASSERT_TRUE(cash.bundleTemplate);
    EXPECT_FLOAT_EQ(cash.ZSpacing(), cash.bundleTemplate->Config().ZSize);
    EXPECT_LT(cash.StackLimit.values[0], 0) << "a cash pile takes any amount";
}

} // namespace
} // namespace mq
