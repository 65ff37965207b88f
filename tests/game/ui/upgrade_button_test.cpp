// Upgrade buttons in the boss window of the level's interface: what they show, when they can be
// pressed, and what a press pays and raises.
#include <gtest/gtest.h>

#include <array>

#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/core/helpers/number_text.h"
#include "game/presentation/ui/number_display.h"
#include "interface_kit.h"

namespace mq {
namespace {

using test::BossLikeUpgrade;

// The fixture opens a real boss window over three upgrades and a balance of 100. The window gets
// pointers into values, so a test can change an upgrade and watch its button. counted is declared
// last and so destroyed first, while purchases still exists for its callback.
struct UpgradeButtonTest : ::testing::Test {
    test::InterfaceWorld world{{1280, 720}, 100};
    std::array<UpgradeInfo, 3> values{BossLikeUpgrade(), BossLikeUpgrade(), BossLikeUpgrade()};
    BossWindow* window = nullptr;
    int purchases = 0;
    Subscription counted;

    void SetUp() override {
        window = world.ui->GetWindow<BossWindow>();
        ASSERT_NE(window, nullptr);
        std::array<UpgradeButtonData, 3> data{{{"Speed", UiIcon::Lightning, true, &values[0]},
                                               {"Capacity", UiIcon::Stack, true, &values[1]},
                                               {"Income", UiIcon::Coin, false, &values[2]}}};
        window->SetVariables(data);
        // The handle is stored in the fixture, not in a local, so that it lasts through the test
        // body. The lambda captures this, which stays valid because gtest runs SetUp and the body
        // on the same object.
        counted = window->onUpgrade.Subscribe([this] { ++purchases; });
        world.Frames(1);
        world.ui->OpenWindow<BossWindow>(true);
        // Sixty frames give the window time to finish sliding in, so the button centres that the
        // tests click are the resting ones.
        world.Frames(60);
    }
    // at() throws on a bad index instead of reading past the end, so a window with too few buttons
    // shows up as a failed test.
    UpgradeButton& Button(size_t i) { return *window->m_Buttons.at(i).Get(); }
    static std::string Price(UpgradeButton& b) { return b.priceText->Text(); }
    static bool Pressable(UpgradeButton& b) { return b.group->IsInteractable(); }
};

// All three upgrades start at level 0, where the price of 30 is short enough to be shown in full.
// The jump to level 10 brings a price that has to be shortened.
TEST_F(UpgradeButtonTest, ButtonsShowCaptionLevelAndSquashedPrice) {
    ASSERT_EQ(window->m_Buttons.size(), 3u);
    EXPECT_EQ(Button(0).displayText->Text(), "Speed");
    EXPECT_EQ(Button(1).iconImage->icon, UiIcon::Stack);
    EXPECT_EQ(Button(0).levelText->Text(), "Level 0");
    EXPECT_EQ(Price(Button(0)), "30");
    values[0].SetLevel(10);
    // Level 10 is otherwise the top level and would show MAX instead of a price. maxLevel is a
    // plain field, so ResetButton follows to redraw the button from the new values.
    values[0].maxLevel = 12;
    Button(0).ResetButton();
    EXPECT_EQ(Price(Button(0)), AddOns::SquashedString(uint64_t{2064}));
    // The line above takes its expected text from the formatting helper itself; this one checks on
    // its own that 2064 really was shortened to thousands.
    EXPECT_EQ(Price(Button(0)).back(), 'K');
    // Without the pointer wish the pips are not drawn at all.
    for (const Ref<UiImage>& pip : Button(2).levelIndicators)
        EXPECT_FALSE(pip->GetNode().IsActiveSelf());
    // The counterpart to the loop: the first button was given true in its data, so its pips are
    // drawn.
    EXPECT_TRUE(Button(0).levelIndicators[0]->GetNode().IsActiveSelf());
}

TEST_F(UpgradeButtonTest, PipsFillInTheNextStagesColourAndTurnOverEveryFiveLevels) {
    UpgradeButton& b = Button(0);
    ASSERT_EQ(b.levelIndicators.size(), 5u);
    const auto& colours = b.levelStageColors;
    struct Case {
        int level;
        // For each pip, the index into levelStageColors that it should have; index 0 is the colour
        // of a pip not yet filled at all.
        std::array<size_t, 5> stage;
    };
    // The expected index of pip i is (level + 4 - i) / 5 in whole numbers. At level 7 pips 0 and 1
    // give 11/5 and 10/5, so 2, while pips 2 to 4 give 1. At level 10 all five give 2: a finished
    // stage stays full and does not turn over to an empty next one.
    for (const Case& c : {Case{0, {0, 0, 0, 0, 0}}, Case{3, {1, 1, 1, 0, 0}}, Case{7, {2, 2, 1, 1, 1}},
                          Case{10, {2, 2, 2, 2, 2}}}) {
        values[0].SetLevel(c.level);
        b.ResetButton();
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(b.levelIndicators[i]->colour, colours[c.stage[i]])
                << "level " << c.level << " pip " << i;
    }
}

// Below the maximum, 7 of 10 shows two pips in colour 2 and three in colour 1. At the maximum, 7
// of 7 shows all five in colour 2, and even 0 of 0 shows five in colour 1.
TEST_F(UpgradeButtonTest, AtItsMaximumEveryPipIsFilled) {
    UpgradeButton& b = Button(0);
    ASSERT_EQ(b.levelIndicators.size(), 5u);
    const auto& colours = b.levelStageColors;
    struct Case {
        int level, maxLevel;
        size_t filled; // pips in the colour of the stage being filled, the rest in the one before
        // Index of the colour of the stage being filled. It is at least 1 in every case, because
        // the check below also reads the colour at index - 1.
        size_t colour;
    } cases[] = {
        {4, 4, 5, 1}, {4, 10, 4, 1}, {3, 5, 3, 1},   {5, 5, 5, 1},
        {7, 7, 5, 2}, {7, 10, 2, 2}, {10, 10, 5, 2}, {0, 0, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " of " << c.maxLevel);
        // The maximum is written first, so that a level such as 7 is not set while the previous
        // case's maximum of 5 still stands.
        values[0].maxLevel = c.maxLevel;
        values[0].SetLevel(c.level);
        b.ResetButton();
        size_t filled = 0;
        for (const Ref<UiImage>& pip : b.levelIndicators) {
            EXPECT_TRUE(pip->colour == colours[c.colour] || pip->colour == colours[c.colour - 1]);
            // The comparison adds 1 for a match and 0 otherwise, so this counts the pips in the
            // current stage's colour; the check above makes sure that the rest have the colour
            // just before it.
            filled += pip->colour == colours[c.colour];
        }
        EXPECT_EQ(filled, c.filled);
        EXPECT_EQ(Price(b) == "MAX", c.level == c.maxLevel);
    }
}

// The order shows in the balance: paying first takes 30 and leaves 70, while raising the level
// first would charge the new price of 48 and leave 52.
TEST_F(UpgradeButtonTest, APurchasePaysThePriceBeforeTheLevelRises) {
    world.Click(test::InterfaceWorld::CentreOf(Button(0)));
    EXPECT_EQ(values[0].level, 1);
    EXPECT_EQ(world.cash->Amount(ResourceType::Cash), 70u) << "paid the level-0 price of 30";
    EXPECT_EQ(values[0].price, 48u);
    EXPECT_EQ(Price(Button(0)), "48");
    EXPECT_EQ(purchases, 1) << "the window passes the purchase on";
    EXPECT_EQ(values[1].level, 0);
}

// The balance goes from 100 to 20 and then to exactly 30, the edge at which the price can just be
// paid. No frame and no ResetButton comes between, so the button has to react to the change of
// balance itself.
TEST_F(UpgradeButtonTest, AButtonLightsUpTheMomentThePlayerCanPayAndGreysOutWhenNot) {
    ASSERT_TRUE(world.cash->Take(ResourceType::Cash, uint64_t{80}));
    EXPECT_FALSE(Pressable(Button(0))) << "20 cannot pay 30";
    EXPECT_TRUE(Button(0).imagesToDisable[0]->disabledLook);
    world.cash->Give(ResourceType::Cash, uint64_t{10});
    EXPECT_TRUE(Pressable(Button(0))) << "30 pays 30";
    EXPECT_FALSE(Button(0).imagesToDisable[0]->disabledLook);
}

TEST_F(UpgradeButtonTest, AtTheMaximumItSaysMaxAndCannotBeBoughtWhateverTheBalance) {
    values[1].SetLevel(10);
    // With this much cash, money cannot be what keeps the button from being pressed.
    world.cash->Give(ResourceType::Cash, uint64_t{100000});
    EXPECT_EQ(Price(Button(1)), "MAX");
    EXPECT_FALSE(Pressable(Button(1)));
    // Calling OnButton directly goes past the greyed-out group, so the handler has to refuse by
    // itself.
    Button(1).OnButton();
    EXPECT_EQ(values[1].level, 10);
    EXPECT_EQ(purchases, 0);
}

// Each case leaves just one ground for refusal: 29 is one short of the price of 30, and 500 is
// plenty, so only the lock can stop it.
TEST_F(UpgradeButtonTest, ARefusedPurchaseChangesNothingAndSaysWhy) {
    struct Case {
        const char* why;
        uint64_t cash;
        bool locked;
    };
    for (const Case& c : {Case{"not enough cash", 29, false}, Case{"it is locked", 500, true}}) {
        uint64_t have = world.cash->Amount(ResourceType::Cash);
        // The balance is emptied before the case's amount is given, so it is exact whatever the
        // previous case left.
        world.cash->Take(ResourceType::Cash, have);
        world.cash->Give(ResourceType::Cash, c.cash);
        Button(0).buttonIsLocked = c.locked;
        Button(0).ResetButton();
        // A new capture for each case, so the first refusal's message cannot satisfy the check for
        // the second.
        LogCapture log;
        Button(0).OnButton(); // as the keyboard's buy would, past the greyed-out look
        EXPECT_EQ(values[0].level, 0) << c.why;
        EXPECT_EQ(world.cash->Amount(ResourceType::Cash), c.cash) << c.why;
        EXPECT_TRUE(log.Contains(c.why)) << log.Text();
        EXPECT_EQ(purchases, 0);
    }
}

// The focus goes 0, 1 with Tab, then 0 and 2 with two presses of Q. The pad's right shoulder steps
// forward from 2 and wraps to 0. Both purchases cost 30, so the starting 100 covers them.
TEST_F(UpgradeButtonTest, TheKeyboardMovesTheFocusAndBuysTheFocusedButton) {
    EXPECT_EQ(window->FocusedIndex(), 0);
    world.PressKey(Key::Tab);
    EXPECT_EQ(window->FocusedIndex(), 1);
    EXPECT_FALSE(Button(0).focusFrame->IsActiveSelf());
    EXPECT_TRUE(Button(1).focusFrame->IsActiveSelf());
    world.PressKey(Key::Q);
    world.PressKey(Key::Q);
    EXPECT_EQ(window->FocusedIndex(), 2) << "the focus wraps round";
    world.PressKey(Key::Enter);
    EXPECT_EQ(values[2].level, 1);
    EXPECT_EQ(purchases, 1);
    world.input.SetPadConnected(true);
    world.input.SetPadButton(PadButton::RightShoulder, true);
    // Pad buttons are set as states, so a frame has to run while each is held for the press to be
    // noticed.
    world.Frames(1);
    world.input.SetPadButton(PadButton::RightShoulder, false);
    world.input.SetPadButton(PadButton::South, true);
    world.Frames(1);
    world.input.SetPadButton(PadButton::South, false);
    world.Frames(1);
    EXPECT_EQ(values[0].level, 1) << "the controller moved on to the first button and bought it";
}

// Stops at the first frame that is shown; a window without buttons gives false.
bool AnyFocusFrame(const UpgradeWindow& window) {
    for (const Ref<UpgradeButton>& b : window.m_Buttons)
        if (b->focusFrame->IsActiveSelf()) return true;
    return false;
}

// The frame is for players choosing with keys or a pad; touch and mouse players never see it.
TEST_F(UpgradeButtonTest, TheFocusFrameShowsOnlyAfterKeysOrThePadAndGoesAtATouch) {
    EXPECT_FALSE(AnyFocusFrame(*window)) << "nobody has used the keys yet";
    world.Click(test::InterfaceWorld::CentreOf(Button(1)));
    EXPECT_EQ(values[1].level, 1) << "the click bought";
    EXPECT_FALSE(AnyFocusFrame(*window));

    world.PressKey(Key::E);
    EXPECT_TRUE(Button(1).focusFrame->IsActiveSelf());
    EXPECT_FALSE(Button(0).focusFrame->IsActiveSelf());
    // A finger down and up anywhere, here on the joystick's side of the screen, hides it.
    world.Click({1200, 100});
    EXPECT_FALSE(AnyFocusFrame(*window));
    EXPECT_EQ(window->FocusedIndex(), 1) << "the focus stays where it was, unseen";

    world.input.SetPadConnected(true);
    // The left shoulder steps back from index 1 to 0, so the frame comes back on a different
    // button from the one where it was hidden.
    world.input.SetPadButton(PadButton::LeftShoulder, true);
    world.Frames(1);
    world.input.SetPadButton(PadButton::LeftShoulder, false);
    world.Frames(1);
    EXPECT_TRUE(Button(0).focusFrame->IsActiveSelf()) << "the pad shows it again";

    // Closing and opening the window keeps what the player was doing.
    world.ui->CloseWindow<BossWindow>(true);
    world.ui->OpenWindow<BossWindow>(true);
    world.Frames(2);
    EXPECT_TRUE(Button(0).focusFrame->IsActiveSelf());
    world.input.PointerDown(0, {1200, 100});
    world.Frames(1);
    EXPECT_FALSE(AnyFocusFrame(*window)) << "a touch going down is enough";
    // The finger is lifted only after the check, which proves that the press alone hid the frame,
    // and no touch is left held at the end.
    world.input.PointerUp(0, {1200, 100});
    world.Frames(1);
}

// With 100 in cash the press goes to the button itself; with nothing left the button cannot be
// paid for and the window takes the press.
TEST_F(UpgradeButtonTest, APressOnTheWindowNeverReachesTheJoystickArea) {
    UiSystem& system = world.scene.Service<UiSystem>();
    EXPECT_EQ(system.FindPressTarget(test::InterfaceWorld::CentreOf(Button(1))), Button(1).button.Get());
    // A button that cannot be pressed lets the press through to the window, which keeps it.
    ASSERT_TRUE(world.cash->Take(ResourceType::Cash, uint64_t{100}));
    Component* under = system.FindPressTarget(test::InterfaceWorld::CentreOf(Button(1)));
    ASSERT_NE(under, nullptr);
    // The nodes are compared, not the components, because it does not matter which component on
    // the window's node catches the press.
    EXPECT_EQ(&under->GetNode(), &window->GetNode());
}

// A limit of 0 means that there is none, so only the amount is shown; otherwise both halves are
// shortened separately, as in 1.5K/10K.
TEST(NumberDisplayTest, ShowsTheShortAmountAndTheLimitWhenThereIsOne) {
    test::InterfaceWorld world;
    auto* display = world.scene.FindObjectOfType<ResourceDisplay>();
    ASSERT_NE(display, nullptr);
    struct Case {
        uint64_t amount, limit;
        const char* shown;
    };
    for (const Case& c : {Case{1500, 0, "1.5K"}, Case{1500, 10000, "1.5K/10K"}, Case{0, 0, "0"}}) {
        display->SetNumber(c.amount, c.limit);
        EXPECT_EQ(display->numberText->Text(), c.shown);
    }
}

// 50 + 1234 is 1284, shown as 1.28K, and taking 1284 empties it to 0. After the first frame no
// other runs, so the text has to change together with the balance.
TEST(NumberDisplayTest, TheCashCounterFollowsTheBalance) {
    test::InterfaceWorld world{{720, 1560}, 50};
    world.Frames(1);
    auto* display = world.scene.FindObjectOfType<ResourceDisplay>();
    EXPECT_EQ(display->numberText->Text(), "50");
    world.cash->Give(ResourceType::Cash, uint64_t{1234});
    EXPECT_EQ(display->numberText->Text(), "1.28K");
    world.cash->Take(ResourceType::Cash, uint64_t{1284});
    EXPECT_EQ(display->numberText->Text(), "0");
}

} // namespace
} // namespace mq
