// Payment zones: paced steps, flying cash, both completions, saving and re-arming.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/core/pool/object_pool.h"
#include "tests/game/payment_test_kit.h"

namespace mq::test {
namespace {

// The player starts at z -6 by default, ten units from here, and the pad reaches one unit from its
// centre, so nobody stands on it until StandAt moves the player.
constexpr glm::vec3 PAD_AT{-6, 0, 4};

// Writes down the two completions in the order they are raised. Watch has to be called before the
// event in question, because a later subscriber hears nothing of it.
struct Completions {
    std::vector<std::string> order;
    void Watch(ResourceReceiver& pad) {
        pad.onComplete.Subscribe([this] { order.push_back("complete"); });
        pad.onDelayedComplete.Subscribe([this] { order.push_back("landed"); });
    }
};

// The expected steps add up to the price.
struct PacingCase {
    uint64_t price, cash;
    std::vector<uint64_t> steps;
};

class PacingTest : public ::testing::TestWithParam<PacingCase> {};

TEST_P(PacingTest, AStandingPlayerPaysInTenRoughlyEqualSteps) {
    const PacingCase& c = GetParam();
    PaymentWorld w(c.cash);
    ResourceReceiver* pad = w.MakePad(PAD_AT);
    pad->Load(true, c.price, CASH, "Camera", "Films discs");
    Completions seen;
    seen.Watch(*pad);
    w.StandAt(PAD_AT);
    // Payments fall at 0, 0.1 and so on up to 0.9 s, so all ten are made by now. A bundle flies
    // for 0.3 s, so the last one lands at about 1.2 s and the second completion is still due.
    w.Seconds(0.95f);
    EXPECT_EQ(w.taken, c.steps);
    EXPECT_EQ(seen.order, std::vector<std::string>{"complete"}) << "the last bundle is still in the air";
    EXPECT_TRUE(pad->IsComplete());
    // The balance drops when a bundle leaves, not when it lands.
    EXPECT_EQ(w.rm->Amount(CASH), c.cash - c.price);
    w.Seconds(0.5f);
    EXPECT_EQ(seen.order, (std::vector<std::string>{"complete", "landed"}));
    // The delayed amount follows the landings, so it reaches the price later than the current
    // amount does.
    EXPECT_EQ(pad->DelayedAmount(), c.price);
    EXPECT_FLOAT_EQ(pad->slider->FillAmount(), 1.0f);
    EXPECT_EQ(pad->priceText->Text(), "0");
    EXPECT_EQ(pad->nameText->Text(), "Camera");
}

// The step is a tenth of the price rounded up: 1005 gives 101, nine of those make 909 and the last
// step takes the remaining 96. Rounding down would need an eleventh step.
INSTANTIATE_TEST_SUITE_P(
    Prices, PacingTest,
    ::testing::Values(PacingCase{1000, 10000, std::vector<uint64_t>(10, 100)},
                      PacingCase{1005, 10000, {101, 101, 101, 101, 101, 101, 101, 101, 101, 96}}));

TEST(PaymentZoneTest, APlayerShortOfCashPaysWhatItHasThenTheNextRunStepsFromWhatIsLeft) {
    PaymentWorld w(250);
    ResourceReceiver* pad = w.MakePad(PAD_AT);
    pad->Load(true, 1000, CASH, "Seat", "");
    w.StandAt(PAD_AT);
    w.Seconds(1.0f);
    // The step of 100 is set by the price; the third payment is cut to the 50 still in the
    // balance.
    EXPECT_EQ(w.taken, (std::vector<uint64_t>{100, 100, 50}));
    EXPECT_TRUE(pad->IsGiveRunning()) << "it keeps polling while the player stays";
    // The extra cash is paid without stepping off the pad: 250 and 50 make the 300 checked below.
    w.rm->Balances().Give(CASH, 50, 1);
    w.Seconds(0.15f);
    EXPECT_EQ(pad->CurrentAmount(), 300u) << "the run keeps its step of 100";
    // Stepping off ends the run. The next one works out its step anew from what is still owed,
    // 1000 - 300 = 700, and so starts with 70 and not 100.
    w.StandAt({-6, 0, -6});
    w.Seconds(0.3f);
    EXPECT_FALSE(pad->IsGiveRunning());
    w.rm->Balances().Give(CASH, 10000, 1);
    w.taken.clear();
    w.StandAt(PAD_AT);
    w.Seconds(0.05f);
    ASSERT_FALSE(w.taken.empty());
    EXPECT_EQ(w.taken.front(), 70u) << "700 left in ten steps";
}

TEST(PaymentZoneTest, WalkingAcrossThePadPaysNothing) {
    PaymentWorld w(10000, {-6, 0, 0});
    ResourceReceiver* pad = w.MakePad({-6, 0, 3});
    pad->Load(true, 1000, CASH, "Seat", "");
    bool entered = false;
    pad->trigger->onEnter.Subscribe([&](Player&) { entered = true; });
    for (int i = 0; i * STEP < 3.0f; ++i) {
        // Steering in every frame keeps the player counted as moving, and the pad takes payment
        // from a standing player. The entry flag proves that the zone did notice the walk, so the
        // empty list is not a missed contact.
        w.player->OnJoystick({0, 0, 1}, 1);
        w.Frames(1);
    }
    EXPECT_TRUE(entered);
    EXPECT_GT(w.player->GetTransform().Position().z, 5.0f) << "the walk crossed the pad";
    EXPECT_TRUE(w.taken.empty());
    EXPECT_EQ(pad->CurrentAmount(), 0u);
}

TEST(PaymentZoneTest, ASaveMidPaymentCountsBundlesInTheAirAndRestoresTheBar) {
    PaymentWorld w(10000);
    ResourceReceiver* pad = w.MakePad(PAD_AT);
    pad->Load(true, 1000, CASH, "Seat", "");
    w.StandAt(PAD_AT);
    w.Seconds(0.25f); // steps at 0, 0.1 and 0.2 s
    ASSERT_EQ(pad->CurrentAmount(), 300u);
    EXPECT_LT(pad->DelayedAmount(), 300u) << "some bundles are still flying";
    const std::string record = pad->SaveToText();
    // The record holds what was taken from the balance, not what has landed. Saving the landed
    // amount would lose the cash that is in the air.
    EXPECT_EQ(record, R"({"Current":300})");

    ResourceReceiver* restored = w.MakePad({6, 0, 6}, "Restored");
    std::string error;
    ASSERT_TRUE(restored->LoadFromText(record, error)) << error;
    // The first argument decides what happens to earlier progress: false keeps the 300 from the
    // record, which fills the bar to 300 / 1000 and leaves 700 to pay, while true starts again
    // from zero.
    restored->Load(false, 1000, CASH, "Seat", "");
    EXPECT_EQ(restored->CurrentAmount(), 300u);
    EXPECT_FLOAT_EQ(restored->slider->FillAmount(), 0.3f);
    EXPECT_EQ(restored->priceText->Text(), "700");
    restored->Load(true, 1000, CASH, "Seat", "");
    EXPECT_EQ(restored->CurrentAmount(), 0u);
    EXPECT_FLOAT_EQ(restored->slider->FillAmount(), 0.0f);
}

TEST(PaymentZoneTest, APlayerOnThePadWhenItIsReArmedMustStepOffAndOnAgain) {
    PaymentWorld w(10000);
    ResourceReceiver* pad = w.MakePad(PAD_AT);
    pad->Load(true, 100, CASH, "Seat", "");
    w.StandAt(PAD_AT);
    w.Seconds(1.5f);
    ASSERT_TRUE(pad->IsComplete());
    w.taken.clear();
    // The player is inside the zone throughout, so re-arming raises no new entry and no run
    // starts. This keeps a new price from being charged to somebody who merely stayed there.
    pad->Load(true, 500, CASH, "Seat", "");
    w.Seconds(1.5f);
    EXPECT_TRUE(w.taken.empty());
    // StandAt steps a frame at each place, which lets the zone see the exit before the new entry.
    w.StandAt({-6, 0, -6});
    w.StandAt(PAD_AT);
    w.Seconds(1.5f);
    EXPECT_EQ(pad->CurrentAmount(), 500u);
}

TEST(PaymentZoneTest, ForceCompleteRaisesBothCompletionsAtOnceInOrder) {
    PaymentWorld w(0);
    ResourceReceiver* pad = w.MakePad(PAD_AT);
    pad->Load(true, 1000, CASH, "Seat", "");
    Completions seen;
    seen.Watch(*pad);
    // No frame is stepped after this call, so both events must be raised within it, without a
    // flight in between.
    pad->ForceComplete();
    EXPECT_EQ(seen.order, (std::vector<std::string>{"complete", "landed"}));
    EXPECT_TRUE(pad->IsComplete());
    EXPECT_EQ(pad->priceText->Text(), "0");
}

TEST(PaymentZoneTest, NoCashNoFlightAndTheZoneKeepsPolling) {
    PaymentWorld w(0);
    ResourceReceiver* pad = w.MakePad(PAD_AT);
    pad->Load(true, 1000, CASH, "Seat", "");
    w.StandAt(PAD_AT);
    w.Seconds(1.0f);
    EXPECT_TRUE(w.taken.empty());
    EXPECT_TRUE(pad->IsGiveRunning());
    // A flight takes 0.3 s, so a bundle sent during this second could have landed and gone back to
    // the pool. An empty idle list agrees with none having flown.
    EXPECT_EQ(ObjectPool::IdleCount(w.flyingConfig.PoolName()), 0u);
    EXPECT_EQ(w.flyingConfig.PoolName(), "__Resource_Cash");
}

TEST(PaymentZoneTest, ARecordAboveThePriceIsCutToItAndCompletesOnce) {
    PaymentWorld w(0);
    LogCapture log;
    ResourceReceiver* pad = w.MakePad(PAD_AT);
    std::string error;
    ASSERT_TRUE(pad->LoadFromText(R"({"Current":5000})", error));
    pad->Load(false, 1000, CASH, "Seat", "");
    Completions seen;
    // Subscribing after Load still catches both events, because a restored pad that is already
    // paid completes in a later frame and not inside Load. Callers can therefore load first and
    // subscribe afterwards.
    seen.Watch(*pad);
    w.Seconds(0.5f);
    EXPECT_EQ(seen.order, (std::vector<std::string>{"complete", "landed"}));
    EXPECT_EQ(pad->CurrentAmount(), 1000u);
    // Cutting 5000 down to 1000 is reported in the log under the pad's identifier.
    EXPECT_TRUE(log.Contains("Pad")) << log.Text();
}

TEST(PaymentZoneTest, ANegativeOrUnknownAmountMakesTheRecordUnreadable) {
    PaymentWorld w(0);
    ResourceReceiver* pad = w.MakePad(PAD_AT);
    // The amount must be a whole number of zero or more inside an object: a negative, a text, a
    // fraction and a bare array are refused. A failed load leaves the pad's amount at zero.
    for (const char* bad : {R"({"Current":-5})", R"({"Current":"lots"})", R"({"Current":2.5})", "[]"}) {
        std::string error;
        EXPECT_FALSE(pad->LoadFromText(bad, error)) << bad;
    }
    EXPECT_EQ(pad->CurrentAmount(), 0u);
}

} // namespace
} // namespace mq::test
