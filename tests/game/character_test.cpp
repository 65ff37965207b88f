/*
 * Checks characters on their own and through their animator driver: returning to the pool, saving
 * a place, and turning movement, carrying and footsteps into animator parameters and sounds. Most
 * driver tests share a fixture with one player; they set the controller's speed or call the
 * driver, let time pass where the result needs it, and read the animator back. Footsteps are
 * tested both by direct calls and through the walking clip's events. Two short tests at the end
 * cover hand pinning on a prop and the upgrade particles.
 */
#include <string>

#include "character_test_kit.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "game/characters/hand_ik.h"
#include "game/core/pool/object_pool.h"

namespace mq {
namespace {

using test::CharacterWorld;
using test::STEP;

TEST(Character, ReturningRaisesOnKilledOnceAndDropsItsSubscribers) {
    CharacterWorld world;
    ObjectPool* pool = world.scene.CreateNode("Pool")->AddComponent<ObjectPool>();
    pool->SetUp();
    Node templ("Plain");
    auto* t = templ.AddComponent<test::PlainCharacter>();
    templ.AddComponent<MovementController>();
    templ.AddComponent<NavAgent>();
    test::PlainCharacter* c = ObjectPool::SpawnObject(*t, nullptr);
    int first = 0, second = 0;
    // Adds 1 only if the character handed over is this very one, so a call with a different
    // character would show up as a missing count.
    c->onKilled.Subscribe([&](Character& k) { first += &k == c; });
    c->onKilled.Subscribe([&](Character& k) { second += &k == c; });
    ObjectPool::ReturnInPool(*c);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(c->GetNode().IsActiveSelf());
    // The result of this spawn is not kept. The next line returns c again, which relies on the
    // pool having handed the same instance back out.
    ObjectPool::SpawnObject(*t, nullptr);
    ObjectPool::ReturnInPool(*c);
    // The total stays at the 1 + 1 from the first return: subscribers are dropped then and do not
    // carry over into the character's next life.
    EXPECT_EQ(first + second, 2) << "nobody is told the second time";
}

TEST(Character, ASavedPlaceLoadsOntoAnotherCharacter) {
    CharacterWorld world;
    test::PlainCharacter* a = world.MakeCharacter({1.5f, 0, -2});
    test::PlainCharacter* b = world.MakeCharacter({-4, 0, 3});
    a->GetTransform().SetEulerAngles({0, 137, 0});
    const std::string text = a->SaveToText();
    std::string error;
    ASSERT_TRUE(b->LoadFromText(text, error)) << error;
    // The position may differ by rounding, as it has passed through text. The saved data of the
    // two characters must still match exactly below.
    EXPECT_LT(glm::length(b->GetTransform().Position() - a->GetTransform().Position()), 1e-5f);
    EXPECT_NEAR(b->GetTransform().EulerAngles().y, 137, 1e-3f);
    EXPECT_EQ(b->GetSaveFile().Data, a->GetSaveFile().Data);
    // A plain character has no place of its own in the save order: it keeps the queue number -1
    // and an empty identifier.
    EXPECT_EQ(a->Queue(), -1);
    EXPECT_EQ(a->SaveFileIdentifier(), "");
}

TEST(Character, ADamagedPlaceLeavesTheCharacterWhereItIs) {
    CharacterWorld world;
    test::PlainCharacter* c = world.MakeCharacter({1, 0, 1});
    // Has to exist before the load, so that it catches the message about the wrong count.
    LogCapture log;
    std::string error;
    // Two kinds of damage are told apart. A list of 2 numbers where 6 are needed still parses, so
    // loading reports success, logs the count and changes nothing; a string in place of the list
    // fails outright.
    EXPECT_TRUE(c->LoadFromText(R"({"Data":[5,0]})", error));
    EXPECT_TRUE(log.Contains("instead of 6"));
    EXPECT_EQ(c->GetTransform().Position(), glm::vec3(1, 0, 1));
    EXPECT_FALSE(c->LoadFromText(R"({"Data":"here"})", error)) << "not a record at all";
}

struct AnimatorTest : ::testing::Test {
    CharacterWorld world;
    // The members build on one another in this order: the player comes from the world, the driver
    // from the player, the animator from the driver.
    Player* player = world.MakePlayer();
    CharacterAnimator& driver = *player->Animator;
    Animator& anim = *driver.GetAnimator();
    const CharacterAnimParams& params = CharacterAnimParams::Get();
    MovementController& controller = *player->Controller();

    size_t StepsPlaying() {
        std::vector<AudioSource*> sources;
        world.sound->GetNode().GetComponentsInChildren(sources, true);
        size_t n = 0;
        // Counts whatever is playing below the sound node, so a test must make sure that no other
        // sound is running when it reads this as steps.
        for (AudioSource* s : sources)
            n += s->IsPlaying();
        return n;
    }
};

TEST_F(AnimatorTest, SpeedIsWrittenOnlyOnceTheAnimatorHasSettled) {
    controller.SpeedPercent = 0.5f;
    // At 0.05 s the driver still holds back; the next step brings the time to 0.15 s, past the 0.1
    // s limit.
    world.scene.Step(0.05);
    EXPECT_EQ(anim.GetFloat(params.Speed), 0) << "not in the first 0.1 s";
    world.scene.Step(0.1);
    EXPECT_FLOAT_EQ(anim.GetFloat(params.Speed), 0.5f);
    EXPECT_FLOAT_EQ(driver.CurrentSpeed(), 0.5f);
}

TEST_F(AnimatorTest, SpeedWhileWalkingToATargetIsTheAgentsFractionOfFullSpeed) {
    world.Frames(1);
    controller.MoveOnTarget({0, 0, 8}, {}, {});
    world.scene.Step(1.0);
    // The player's speed at level 0 is 4, so the agent's velocity divided by 4 is the fraction the
    // driver should write.
    const float expected = glm::length(controller.GetAgent()->Velocity()) / 4;
    EXPECT_NEAR(anim.GetFloat(params.Speed), expected, 0.02f);
    EXPECT_GT(expected, 0.9f);
    // Without a walking speed the fraction is not a number, and is written as 0.
    world.boss->PlayerSpeed.value = 0;
    controller.TryKillMovement();
    world.Frames(2);
    // The target lies straight above the player, so there is no ground to cover. A velocity of 0
    // over a speed of 0 is not a number, which would otherwise end up in the animator.
    controller.MoveOnTarget(player->GetTransform().Position() + glm::vec3(0, 0.5f, 0), {}, {});
    world.Frames(2);
    EXPECT_EQ(anim.GetFloat(params.Speed), 0);
}

TEST_F(AnimatorTest, CarryIsWrittenOnChangeButTheHandsFollowEveryCall) {
    Node* a = world.scene.CreateNode("A");
    Node* b = world.scene.CreateNode("B");
    a->GetTransform().SetPosition({0.2f, 1, 0.5f});
    b->GetTransform().SetPosition({-0.2f, 1, 0.5f});
    driver.ToggleCarry(true, a, b);
    EXPECT_TRUE(anim.GetBool(params.IsCarrying));
    anim.SetBool(params.IsCarrying, false); // shows whether the second call writes
    // The same flag with the grips swapped: the targets have to change even though the boolean is
    // left alone.
    driver.ToggleCarry(true, b, a);
    EXPECT_FALSE(anim.GetBool(params.IsCarrying)) << "the flag did not change, so nothing is written";
    EXPECT_EQ(driver.LeftTarget(), b);
    // The targets change in the call itself, but the animator's hand goals are written when the
    // frame runs.
    world.Frames(1);
    const HandGoal& left = anim.GetHandGoal(Hand::Left);
    EXPECT_EQ(left.positionWeight, 1);
    EXPECT_EQ(left.rotationWeight, 1);
    EXPECT_EQ(left.position, b->GetTransform().Position());
    EXPECT_EQ(anim.GetHandGoal(Hand::Right).position, a->GetTransform().Position());

    // Dropping the load takes the weights back to 0, which frees the hands from their last goals.
    driver.ToggleCarry(false, nullptr, nullptr);
    world.Frames(1);
    EXPECT_FALSE(anim.GetBool(params.IsCarrying));
    EXPECT_EQ(anim.GetHandGoal(Hand::Left).positionWeight, 0);
    EXPECT_EQ(anim.GetHandGoal(Hand::Right).rotationWeight, 0);
}

TEST_F(AnimatorTest, OnlyThePlayersStepsAboveATenthOfFullSpeedAreHeard) {
    struct Case {
        bool player;
        float speedPercent;
        // The limit itself is excluded: 0.1 is silent and 0.11 is heard. The last row runs at full
        // speed but is not the player, so it stays silent too.
        bool heard;
    } cases[] = {{true, 0.1f, false}, {true, 0.11f, true}, {false, 1.0f, false}};
    test::PlainCharacter* other = world.MakeCharacter({3, 0, 5});
    world.Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.speedPercent));
        world.scene.Step(0.2); // earlier steps are over
        ASSERT_EQ(StepsPlaying(), 0u);
        // The cast gives both branches the common base type, which the conditional needs in order
        // to yield a reference.
        Character& who = c.player ? static_cast<Character&>(*player) : *other;
        who.Controller()->SpeedPercent = c.speedPercent;
        who.Animator->OnFootDown();
        EXPECT_EQ(StepsPlaying(), c.heard ? 1u : 0u);
        who.Controller()->SpeedPercent = 0; // no steps of its own while the next case waits
    }
}

TEST_F(AnimatorTest, ThePlayersPaceFollowsItsSpeedBetweenTheSlowestAndFastest) {
    // Speed 4 at level 0 and 7 at level 10 map onto paces 0.75 and 1.5.
    const float middle = world.boss->PlayerSpeed.valueCurve.Evaluate(5);
    struct Case {
        int level;
        // The pace is 0.75 + 0.75 * (speed - 4) / 3, so speed 4 gives 0.75 and speed 7 gives 1.5.
        // The middle speed is read from the curve, as it need not lie halfway.
        float pace;
    } cases[] = {{0, 0.75f}, {5, 0.75f + 0.75f * (middle - 4) / 3}, {10, 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        world.boss->PlayerSpeed.SetLevel(c.level);
        // The pace is brought up to date by a footstep, so a new speed level shows in the animator
        // with the next step.
        driver.OnFootDown();
        EXPECT_NEAR(anim.speed, c.pace, 1e-4f);
    }
    // A speed that cannot be upgraded keeps the slowest pace rather than dividing by nothing.
    world.boss->PlayerSpeed.valueCurve = Curve({{0, 4, 0, 0}});
    // With a single key the slowest and fastest speeds are both 4, so the span to divide by is 0.
    world.boss->PlayerSpeed.SetLevel(0);
    driver.OnFootDown();
    EXPECT_EQ(anim.speed, 0.75f);
}

// Here nobody calls OnFootDown: the sound must come from the clip's events as the animator plays
// it.
TEST_F(AnimatorTest, TheWalkingClipsStepsReachTheDriver) {
    world.Frames(1);
    controller.SpeedPercent = 1;
    const size_t before = StepsPlaying();
    // Silence at the start means that a sound found later belongs to the walk.
    EXPECT_EQ(before, 0u);
    // The walking clip's step events fire as it plays; the sound table's step is heard.
    bool heard = world.RunUntil(1.0f, [&] {
        controller.SpeedPercent = 1;
        return StepsPlaying() > 0;
    });
    EXPECT_TRUE(heard);
}

TEST_F(AnimatorTest, IdleVariationsComeOnlyToAStillEmptyHandedCharacter) {
    struct Case {
        const char* name;
        bool carrying;
        // Even 0.05 counts as walking and holds the variations back.
        float speed;
        bool varies;
    } cases[] = {{"still", false, 0, true}, {"carrying", true, 0, false}, {"walking", false, 0.05f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case starts the clock at 0, so the time check below measures the
        // wait from the character's creation.
        CharacterWorld w;
        Player* p = w.MakePlayer();
        Animator& a = *p->Animator->GetAnimator();
        p->Animator->ToggleCarry(c.carrying, nullptr, nullptr);
        // Long enough for a variation to be due, and for the other two cases it is the time in
        // which none may come.
        bool varied = w.RunUntil(25.5f, [&] {
            p->Controller()->SpeedPercent = c.speed;
            return a.GetFloat(params.IdleEventSpeed) >= 0; // the kit's clips start it at -1
        });
        EXPECT_EQ(varied, c.varies);
        // The remaining checks describe a variation that took place, so they apply to the still
        // character alone.
        if (!varied) continue;
        EXPECT_GE(w.scene.Time(), 15.0);
        EXPECT_LE(a.GetFloat(params.IdleEventSpeed), 1.0f);
        EXPECT_GE(a.GetFloat(params.IdleEventSpeed), 0.7f);
        EXPECT_GE(a.GetInt(params.IdleEventId), 0);
        EXPECT_LE(a.GetInt(params.IdleEventId), 1);
        // The parameters are written first; the animator needs a frame to act on them and change
        // clips.
        w.Frames(1);
        ASSERT_NE(a.CurrentClip(), nullptr);
        EXPECT_EQ(a.CurrentClip()->name, "IdleVariation");
    }
}

} // namespace
} // namespace mq

namespace mq {
namespace {

TEST(HandIK, PinsBothHandsToItsPointsEveryFrame) {
    Scene scene;
    AnimatorConfig clips;
    Node templ("Prop");
    auto* anim = templ.AddComponent<Animator>();
    // An empty configuration is enough, as the test reads hand goals and plays no clip.
    anim->controller = &clips;
    auto* ik = templ.AddComponent<HandIK>();
    ik->left = templ.CreateChild("Left");
    ik->right = templ.CreateChild("Right");
    ik->left->GetTransform().SetLocalPosition({-0.3f, 1, 0.2f});
    ik->right->GetTransform().SetLocalPosition({0.3f, 1, 0.2f});
    Node* prop = scene.Instantiate(templ);
    prop->GetTransform().SetPosition({2, 0, 0});
    scene.StepFrame(1.0f / 120);
    Animator& live = *prop->GetComponent<Animator>();
    // The prop stands at x 2, so its points lie at 2 - 0.3 = 1.7 and 2 + 0.3 = 2.3. The template's
    // own points are still at -0.3 and 0.3, so these values also show that the copy refers to its
    // own children.
    for (auto [hand, x] : {std::pair{Hand::Left, 1.7f}, std::pair{Hand::Right, 2.3f}}) {
        const HandGoal& goal = live.GetHandGoal(hand);
        EXPECT_EQ(goal.positionWeight, 1);
        EXPECT_EQ(goal.rotationWeight, 1);
        EXPECT_NEAR(goal.position.x, x, 1e-5f);
    }
}

TEST(Character, UpgradesPlayTheCharactersParticles) {
    test::CharacterWorld world;
    Player* player = world.MakePlayer();
    auto* particles = player->GetNode().CreateChild("Sparks")->AddComponent<ParticleEmitter>();
    // The emitter is assigned by hand because this player is built by the test kit. Playing the
    // upgrade effect must then start exactly this one.
    player->UpgradeParticleSystem = particles;
    player->PlayUpgradeParticles();
    EXPECT_TRUE(particles->IsPlaying());
}

} // namespace
} // namespace mq
