// The staff rooms of the cinema level, walked into with the stick: the boss room's window slides
// in, sells the player's upgrades and slides out again, and the tutorial's button locks.
#include <gtest/gtest.h>

#include "../film_set_test_kit.h"
#include "engine/effects/particle_emitter.h"
#include "engine/nav/nav_agent.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_system.h"
#include "game/buildings/rooms/boss_room.h"
#include "game/buildings/rooms/hr_room.h"
#include "game/characters/movement/movement_controller.h"
#include "game/characters/player/player_trigger.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_manager.h"
#include "game/items/inventory/inventory_controller.h"

namespace mq {
namespace {

using test::FILM_STEP;

// The run sits behind a pointer so that a test can restart the game on the same store by calling
// Start() again. The room and interface pointers are fetched anew each time. Anything else taken
// from the old run, such as a button reference or a character pointer, is dead after a restart.
// The run is declared after the library and the store, so it is destroyed before them.
struct StaffRoomTest : ::testing::Test {
    DataLibrary data{DataLibrary::DefaultRoot()};
    PrefStore prefs = PrefStore::OpenInMemory();
    std::unique_ptr<test::FilmSetRun> run;
    BossRoom* boss = nullptr;
    HRRoom* hr = nullptr;
    UIManager* ui = nullptr;

    void SetUp() override { Start(); }
    void Start() {
        // The old run has to go first. Assigning the new one directly would build it while the old
        // one still existed, and two games would share the singletons and the store.
        run.reset();
        run = std::make_unique<test::FilmSetRun>(data, prefs);
        run->scene->Service<UiSystem>().SetScreenSize({1280, 720});
        run->stickPress = {1100, 480}; // clear of the windows, the cash counter and the gear
        boss = BossRoom::Instance();
        hr = HRRoom::Instance();
        ui = UIManager::Instance();
        ASSERT_NE(boss, nullptr);
        ASSERT_NE(hr, nullptr);
        ASSERT_NE(ui, nullptr);
        run->scene->Step(0.2);
    }
    // Steers for the zone's centre but stops as soon as the player counts as inside, so the player
    // usually ends near the edge. Returns false if the zone wasn't reached in time.
    bool WalkInto(const PlayerTrigger& zone) {
        glm::vec3 centre = zone.GetNode().GetTransform().Position();
        return run->SteerTo(
            centre, [&] { return test::FilmSetRun::Inside(zone, run->player); }, 20);
    }
    // Heads for a fixed point in the corridor and is content within 1 unit of it, since stopping
    // exactly on a point with the stick can't be relied on.
    bool WalkOut() {
        glm::vec3 corridor{8.5f, 0, 0};
        return run->SteerTo(
            corridor, [&] { return glm::distance(run->At(), corridor) < 1.0f; }, 20);
    }
    // Press and release take a frame each, so a click moves the game on by two frames. Checks made
    // right after it see the purchase but hardly any animation.
    void Click(const UpgradeButton& button) {
        auto rect = button.GetNode().GetComponent<UiRect>()->ScreenRect();
        ASSERT_TRUE(rect.has_value());
        InputState& input = run->scene->Service<InputState>();
        input.PointerDown(MOUSE_POINTER, rect->Centre());
        run->scene->StepFrame(FILM_STEP);
        input.PointerUp(MOUSE_POINTER, rect->Centre());
        run->scene->StepFrame(FILM_STEP);
    }
    UpgradeButton& BossButton(size_t i) { return *boss->Window()->m_Buttons.at(i).Get(); }
    // Reads the speed the player's agent really moves at, so a test can tell an upgrade that
    // reached the player from one that only raised its level.
    float AgentSpeed() const { return run->player->Controller()->GetAgent()->speed; }
};

TEST_F(StaffRoomTest, ANewGameHasBothRoomsLockedAndTheBossButtonsAtLevelZero) {
    EXPECT_TRUE(boss->RoomIsLocked());
    EXPECT_TRUE(hr->RoomIsLocked());
    EXPECT_TRUE(boss->lockedBox->IsActiveSelf());
    EXPECT_TRUE(boss->attachedDoor->isLocked);
    EXPECT_FALSE(boss->indicatorTextObject->Parent()->IsActiveSelf());
    ASSERT_EQ(boss->Window()->m_Buttons.size(), 3u);
    // Comparing addresses shows that each button works on the room's own upgrade and not on a
    // copy. The other tests rely on this order: 0 is speed, 1 capacity, 2 income.
    EXPECT_EQ(BossButton(0).m_Amount, &boss->PlayerSpeed);
    EXPECT_EQ(BossButton(1).m_Amount, &boss->PlayerCapacity);
    EXPECT_EQ(BossButton(2).m_Amount, &boss->PlayerIncome);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(BossButton(i).m_Amount->level, 0);
    EXPECT_EQ(BossButton(0).displayText->Text(), "Speed");
    ASSERT_EQ(hr->Window()->m_Buttons.size(), 3u);
    EXPECT_EQ(hr->Window()->m_Buttons[2]->m_Amount, &hr->AIPrice) << "speed, capacity, then the hire";
    // Whether the player gets through a locked door isn't asserted. The window has to stay shut in
    // either case.
    WalkInto(*boss->trigger);
    EXPECT_FALSE(boss->Window()->IsOpen()) << "a locked room sells nothing";
}

TEST_F(StaffRoomTest, TheBossWindowSellsThePlayersUpgradesWhileThePlayerStandsInside) {
    boss->UnlockRoom();
    EXPECT_FALSE(boss->lockedBox->IsActiveSelf());
    EXPECT_FALSE(boss->attachedDoor->isLocked);
    EXPECT_TRUE(boss->indicatorTextObject->Parent()->IsActiveSelf());
    run->balance->Give(ResourceType::Cash, uint64_t{1000});
    const float walking = AgentSpeed();
    EXPECT_FLOAT_EQ(walking, boss->PlayerSpeed.valueCurve.Evaluate(0));

    ASSERT_TRUE(WalkInto(*boss->trigger));
    // Taken after the walk, so anything that changed the balance on the way is already in it.
    const uint64_t before = run->Cash();
    BossWindow* window = boss->Window();
    EXPECT_TRUE(window->IsOpen());
    EXPECT_EQ(ui->OpenedWindow(), window);
    EXPECT_FALSE(hr->Window()->IsOpen());
    // Gives the window time to finish sliding in.
    run->scene->Step(0.6);

    // Buying moves an upgrade on to its next price, so the prices to be paid are noted before the
    // first click.
    const uint64_t speedPrice = boss->PlayerSpeed.price, capacityPrice = boss->PlayerCapacity.price;
    Click(BossButton(0));
    EXPECT_EQ(boss->PlayerSpeed.level, 1);
    EXPECT_EQ(run->Cash(), before - speedPrice) << "the level-0 price";
    EXPECT_FLOAT_EQ(AgentSpeed(), boss->PlayerSpeed.valueCurve.Evaluate(1))
        << "the player walks faster at once";
    EXPECT_GT(AgentSpeed(), walking);

    // The free space is noted first because the check is on the difference, which holds whatever
    // the player is carrying.
    const int space = run->player->Inventory->Space();
    Click(BossButton(1));
    EXPECT_EQ(boss->PlayerCapacity.level, 1);
    EXPECT_EQ(run->player->Inventory->Space(), space + 1) << "the carried pile holds one more";
    EXPECT_EQ(run->Cash(), before - speedPrice - capacityPrice);

    for (int i = 0; i < 3; ++i)
        Click(BossButton(2));
    EXPECT_EQ(boss->PlayerIncome.level, 3);
    const uint64_t paid = run->Cash();
    run->balance->Give(ResourceType::Cash, uint64_t{10});
    // The income value is cut to a whole number before it multiplies. At level 3 that whole number
    // is 4, so a gain of 10 arrives as 40, and a fraction in the value adds nothing.
    EXPECT_EQ(run->Cash() - paid, static_cast<uint64_t>(10 * static_cast<int>(boss->PlayerIncome.value)))
        << "a cash gain is multiplied by the income value of level 3";
    EXPECT_EQ(run->Cash() - paid, 40u) << "three income levels: four times the cash";

    ASSERT_TRUE(WalkOut());
    // The window counts as closed as soon as the player leaves, but its node stays active while it
    // slides out. It is switched off only when the slide is done, hence the wait before the next
    // check.
    EXPECT_FALSE(window->IsOpen());
    run->scene->Step(0.6);
    EXPECT_FALSE(window->GetNode().IsActiveSelf());
}

TEST_F(StaffRoomTest, AClickDuringTheSlideBuysAndAPressOnTheWindowNeverSteers) {
    boss->UnlockRoom();
    run->balance->Give(ResourceType::Cash, uint64_t{1000});
    ASSERT_TRUE(WalkInto(*boss->trigger));
    // No time is stepped between the walk and the click, because the test needs the window still
    // moving. The click helper reads the button's rectangle at the moment of the press.
    ASSERT_TRUE(boss->Window()->IsMoving()) << "still sliding in";
    Click(BossButton(0));
    EXPECT_EQ(boss->PlayerSpeed.level, 1);

    // A thumb that lands on a button and drags across the screen moves nobody.
    run->scene->Step(0.6);
    const glm::vec3 standing = run->At();
    auto rect = BossButton(1).GetNode().GetComponent<UiRect>()->ScreenRect();
    ASSERT_TRUE(rect.has_value());
    InputState& input = run->scene->Service<InputState>();
    input.PointerDown(MOUSE_POINTER, rect->Centre());
    // The pointer moves 4 units a frame, from 0 to 236, and is let go at 240. That is a long drag
    // which would steer the player if the press had landed on free screen.
    for (int i = 0; i < 60; ++i) {
        input.PointerMove(MOUSE_POINTER, rect->Centre() + glm::vec2(0, 4.0f * i));
        run->scene->StepFrame(FILM_STEP);
    }
    input.PointerUp(MOUSE_POINTER, rect->Centre() + glm::vec2(0, 240));
    run->scene->Step(0.3);
    // The small tolerance allows for settling after the walk, not for steering.
    EXPECT_LT(glm::distance(run->At(), standing), 0.05f);
    EXPECT_EQ(boss->PlayerCapacity.level, 0) << "released off the button, so not bought";
}

TEST_F(StaffRoomTest, LockedButtonsRefuseAndTheOneLeftFreePulsesUntilUnlocked) {
    boss->UnlockRoom();
    run->balance->Give(ResourceType::Cash, uint64_t{1000});
    // Lists the upgrades that stay for sale. LockButtons locks the buttons of the others, here
    // capacity and income.
    const UpgradeInfo* free[] = {&boss->PlayerSpeed};
    boss->LockButtons(free);
    ASSERT_TRUE(WalkInto(*boss->trigger));
    run->scene->Step(0.6);
    EXPECT_TRUE(BossButton(1).buttonIsLocked);
    EXPECT_FALSE(BossButton(1).group->IsInteractable());
    EXPECT_FALSE(BossButton(0).buttonIsLocked);
    TweenSystem& tweens = run->scene->Service<TweenSystem>();
    // The pulse is a tween on the button's node, so the node is what the tween system is asked
    // about.
    EXPECT_TRUE(tweens.IsTweening(BossButton(0).GetNode()));
    EXPECT_FALSE(tweens.IsTweening(BossButton(1).GetNode()));

    const uint64_t before = run->Cash();
    // With 1000 cash in hand the price can't be the reason for a refusal, so the unchanged balance
    // and levels come from the lock alone.
    Click(BossButton(1));
    Click(BossButton(2));
    EXPECT_EQ(boss->PlayerCapacity.level, 0);
    EXPECT_EQ(boss->PlayerIncome.level, 0);
    EXPECT_EQ(run->Cash(), before);
    Click(BossButton(0));
    EXPECT_EQ(boss->PlayerSpeed.level, 1);

    boss->UnlockButtons();
    EXPECT_FALSE(tweens.IsTweening(BossButton(0).GetNode()));
    // Unlocking must also put the scale back to exactly 1. Stopping the tween alone would leave
    // the button at whatever size the pulse had reached.
    EXPECT_EQ(BossButton(0).GetNode().GetTransform().LocalScale(), glm::vec3(1));
    Click(BossButton(1));
    EXPECT_EQ(boss->PlayerCapacity.level, 1);
}

TEST_F(StaffRoomTest, SwitchingTheRoomOffWithThePlayerInsideShutsTheWindowAtOnce) {
    boss->UnlockRoom();
    ASSERT_TRUE(WalkInto(*boss->trigger));
    // Unlike walking out, this leaves no time for a slide: the window is closed and its node
    // inactive before another frame runs. The trigger forgets the player too, so switching the
    // room on again starts from an empty zone.
    boss->SetIsActive(false);
    EXPECT_FALSE(boss->IsActive());
    EXPECT_FALSE(boss->Window()->IsOpen());
    EXPECT_FALSE(boss->Window()->GetNode().IsActiveSelf());
    EXPECT_TRUE(boss->trigger->Objects.empty());
    // The player hasn't moved, so the zone has to notice someone already standing in it, not only
    // someone crossing its edge.
    boss->SetIsActive(true);
    run->scene->Step(0.3);
    EXPECT_TRUE(boss->Window()->IsOpen()) << "switched on again around the player, the zone finds it";
}

TEST_F(StaffRoomTest, LevelsAndLocksComeBackAfterARestartAndRecordsPastTheMaximumLoadTheMaximum) {
    boss->UnlockRoom();
    run->balance->Give(ResourceType::Cash, uint64_t{1000});
    ASSERT_TRUE(WalkInto(*boss->trigger));
    run->scene->Step(0.6);
    Click(BossButton(0));
    Click(BossButton(0));
    // Saved explicitly before the restart, since only what is in the store reaches the new run.
    ASSERT_TRUE(GameManager::Instance()->Save());
    Start();
    EXPECT_EQ(boss->PlayerSpeed.level, 2);
    EXPECT_EQ(BossButton(0).levelText->Text(), "Level 2");
    EXPECT_FALSE(boss->RoomIsLocked());
    EXPECT_FALSE(boss->attachedDoor->isLocked);
    EXPECT_TRUE(hr->RoomIsLocked());
    EXPECT_FLOAT_EQ(AgentSpeed(), boss->PlayerSpeed.valueCurve.Evaluate(2));

    // A damaged document: levels past the curves' ends and more hires than there can be.
    const std::string key = SaveManager::GetKey(test::CINEMA_LEVEL);
    // Starts from the real saved document and replaces only the two room records, so the rest of
    // the level loads as it was saved.
    SaveData document = *ReadSaveData(*prefs.Find(key)).save;
    for (auto& [id, record] : document.Data) {
        if (id == "__Boss_Room")
            record =
                R"({"PlayerSpeedLevel":99,"PlayerCapacityLevel":-3,"PlayerIncomeLevel":1,"lockStatus":false})";
        if (id == "__HR_Room")
            record = R"({"AIPriceLevel":40,"AISpeedLevel":0,"AICapacityLevel":0,"lockStatus":true})";
    }
    prefs.SetString(key, WriteSaveData(document));
    // The old run is destroyed before the capture begins, so the messages checked below come from
    // the new load.
    run.reset();
    LogCapture log;
    Start();
    // Levels are brought to the nearest end of their range: 99 becomes the maximum of 10 and -3
    // becomes 0, while the valid 1 is kept. The 40 hires are cut to the number of workers there
    // can be.
    EXPECT_EQ(boss->PlayerSpeed.level, boss->PlayerSpeed.maxLevel);
    EXPECT_EQ(BossButton(0).priceText->Text(), "MAX");
    EXPECT_EQ(boss->PlayerCapacity.level, 0);
    EXPECT_EQ(boss->PlayerIncome.level, 1);
    EXPECT_EQ(hr->AIPrice.level, hr->MaxWorkers());
    EXPECT_TRUE(log.Contains("saved PlayerSpeed level 99 is outside 0 to 10; loading 10")) << log.Text();
    EXPECT_TRUE(log.Contains("saved PlayerCapacity level -3 is outside 0 to 10; loading 0"));
    EXPECT_TRUE(log.Contains("AIPrice (workers hired) level 40"));
}

// The income multiplier counts whole cash, so a level that leaves its whole part where it was
// would be bought for nothing.
TEST(BossRoomIncome, EveryAuthoredLevelRaisesTheWholeMultiplier) {
    DataLibrary data{DataLibrary::DefaultRoot()};
    // The test changes levels on a clone, so the library's own record keeps its values.
    UpgradeInfo income = data.Record<BossRoomConfig>("$configs/BossRoom").Income.Clone();
    ASSERT_GT(income.maxLevel, 0);
    income.SetLevel(0);
    EXPECT_EQ(static_cast<int>(income.value), 1) << "level 0 credits cash as it comes";
    for (int level = 1; level <= income.maxLevel; ++level) {
        // Both are read before the level goes up, so price is what a player at the level below
        // pays to reach this one. Going from 1.9 to 2.1 would pass, while 2.1 to 2.9 would fail,
        // as both count as 2.
        const int before = static_cast<int>(income.value);
        const uint64_t price = income.price;
        income.SetLevel(level);
        EXPECT_GT(static_cast<int>(income.value), before) << "level " << level << " adds nothing";
        EXPECT_GT(price, 0u) << "level " << level << " is free";
        // The last level has nothing after it to buy, so its price isn't compared.
        if (level < income.maxLevel) {
            EXPECT_GT(income.price, price) << "level " << level + 1 << " costs no more";
        }
    }
}

// A character without a particle system counts as not glowing.
bool Glowing(const Character& c) {
    const ParticleEmitter* particles = c.UpgradeParticleSystem.Get();
    return particles && particles->IsPlaying();
}

TEST_F(StaffRoomTest, EachHireBringsOneWorkerOutAndWorkerUpgradesReachEveryWorkerButThePlayer) {
    hr->UnlockRoom();
    run->balance->Give(ResourceType::Cash, uint64_t{5000});
    ASSERT_TRUE(WalkInto(*hr->trigger));
    run->scene->Step(0.6);
    HRWindow* window = hr->Window();
    ASSERT_TRUE(window->IsOpen());
    EXPECT_FALSE(boss->Window()->IsOpen());
    UpgradeButton& speed = *window->m_Buttons[0].Get();
    UpgradeButton& hire = *window->m_Buttons[2].Get();
    const uint64_t before = run->Cash();
    const uint64_t firstHire = hr->AIPrice.price;

    Click(hire);
    // The player is in this list as well, so the first hire makes two entries and sits at index 1.
    ASSERT_EQ(run->game->Characters.size(), 2u);
    Character* worker = run->game->Characters[1].Get();
    ASSERT_NE(worker, nullptr);
    // Checked before time is stepped on, while the worker is still at the spawn point. The click
    // itself ran two frames, hence the tolerance.
    EXPECT_LT(glm::distance(worker->GetTransform().Position(), hr->spawnPoint->GetTransform().Position()),
              0.5f);
    EXPECT_TRUE(Glowing(*worker));
    EXPECT_EQ(run->Cash(), before - firstHire) << "the first hire's price";
    EXPECT_EQ(hr->AIPrice.level, 1);
    // The purchase has already moved AIPrice to its next level, so its price now is that of the
    // second hire.
    EXPECT_EQ(hire.priceText->Text(), std::to_string(hr->AIPrice.price)) << "the next hire's price";

    run->scene->Step(3); // the particles end and the worker sets off
    // The glow from the hire must be over first. Otherwise the check after the speed upgrade could
    // pass on particles that were still playing.
    ASSERT_FALSE(Glowing(*worker));
    ASSERT_FALSE(Glowing(*run->player));
    const float walking = worker->Controller()->GetAgent()->speed;
    const float playerWalking = run->player->Controller()->GetAgent()->speed;
    Click(speed);
    EXPECT_EQ(hr->AISpeed.level, 1);
    EXPECT_FLOAT_EQ(worker->Controller()->GetAgent()->speed, hr->AISpeed.valueCurve.Evaluate(1));
    EXPECT_GT(worker->Controller()->GetAgent()->speed, walking);
    // Worker speed is an upgrade of its own, so the player's speed must stay as it was, and the
    // player must not glow either.
    EXPECT_FLOAT_EQ(run->player->Controller()->GetAgent()->speed, playerWalking);
    EXPECT_TRUE(Glowing(*worker));
    EXPECT_FALSE(Glowing(*run->player));

    // Up to the most workers there can be, and not one more.
    while (hr->AIPrice.level < hr->MaxWorkers())
        Click(hire);
    // One entry for the player and one for each worker.
    EXPECT_EQ(run->game->Characters.size(), static_cast<size_t>(1 + hr->MaxWorkers()));
    EXPECT_EQ(hire.priceText->Text(), "MAX");
    // The button at its maximum must neither add a worker nor take cash, so both are checked after
    // one more click.
    const uint64_t left = run->Cash();
    Click(hire);
    EXPECT_EQ(run->game->Characters.size(), static_cast<size_t>(1 + hr->MaxWorkers()));
    EXPECT_EQ(run->Cash(), left);

    ASSERT_TRUE(GameManager::Instance()->Save());
    // From here on the worker, window and button variables above belong to a run that no longer
    // exists. Only hr and run, which Start() sets again, may be used.
    Start();
    EXPECT_EQ(hr->AIPrice.level, hr->MaxWorkers());
    EXPECT_EQ(run->game->Characters.size(), static_cast<size_t>(1 + hr->MaxWorkers()))
        << "the level root brings them back";
    EXPECT_EQ(hr->AISpeed.level, 1);
}

} // namespace
} // namespace mq
