// The sliding windows and the manager that opens and closes them by kind.
#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/presentation/ui/ui_manager.h"
#include "game/presentation/ui/upgrade_window.h"

namespace mq {
namespace {

// A hundredth of a second makes the counts easy to follow: the 0.5 s slide takes 50 frames, and 25
// frames are half of it.
constexpr float STEP = 1.0f / 100.0f;

// Builds a canvas by hand with a manager and one window of each kind, so that positions and slide
// time are known. The raw pointers do not own anything; the nodes belong to the scene.
struct WindowWorld : ::testing::Test {
    Scene scene;
    UIManager* ui = nullptr;
    BossWindow* boss = nullptr;
    HRWindow* hr = nullptr;

    void SetUp() override {
        scene.SetFixedStep(STEP);
        scene.Service<UiSystem>().SetScreenSize({1280, 720});
        Node* canvas = scene.CreateNode("Canvas");
        canvas->AddComponent<Canvas>();
        ui = canvas->AddComponent<UIManager>();
        boss = AddWindow<BossWindow>(*canvas, "Boss");
        hr = AddWindow<HRWindow>(*canvas, "HR");
        // The manager looks windows up in this list, so it is filled before the first frame runs.
        ui->windows = {boss, hr};
        Frames(1);
    }
    // The rectangle is added before the window component, which moves it. The two positions lie
    // 600 units apart in height, so a window on its way in has a rising y.
    template <class W>
    W* AddWindow(Node& canvas, const char* name) {
        Node* node = canvas.CreateChild(name);
        node->AddComponent<UiRect>()->SetSize({800, 300});
        W* w = node->AddComponent<W>();
        w->openPosition = {0, 100};
        w->closePosition = {0, -500};
        w->motionTime = 0.5f;
        return w;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.StepFrame(STEP);
    }
    // Frames until `window` stops moving; how long that took.
    float SecondsToStop(const MovingWindow& window) {
        int frames = 0;
        // The cap of 1000 frames, 10 s, turns a window that never stops into a failed check
        // instead of an endless loop.
        while (window.IsMoving() && frames < 1000) {
            Frames(1);
            ++frames;
        }
        return frames * STEP;
    }
};

TEST_F(WindowWorld, EveryWindowStartsClosedAndHidden) {
    // The casts give both entries one type; a braced list of two different pointer types would not
    // compile here.
    for (MovingWindow* w : {static_cast<MovingWindow*>(boss), static_cast<MovingWindow*>(hr)}) {
        EXPECT_FALSE(w->IsOpen());
        EXPECT_FALSE(w->GetNode().IsActiveSelf());
        EXPECT_EQ(w->Position(), w->closePosition);
    }
    EXPECT_EQ(ui->OpenedWindow(), nullptr);
}

// Passing true closes the other windows as this one opens. Both slides begin in the same call and
// take equally long, so waiting for the boss window also sees the hiring window out.
TEST_F(WindowWorld, OpeningOneKindClosesTheOthersAndOpeningAgainDoesNothing) {
    EXPECT_EQ(ui->OpenWindow<HRWindow>(true), hr);
    EXPECT_NEAR(SecondsToStop(*hr), 0.5f, 2 * STEP);
    EXPECT_EQ(hr->Position(), hr->openPosition);

    EXPECT_EQ(ui->OpenWindow<BossWindow>(true), boss);
    EXPECT_TRUE(boss->IsOpen());
    EXPECT_FALSE(hr->IsOpen()) << "the flag flips when the slide starts";
    EXPECT_TRUE(hr->GetNode().IsActiveSelf()) << "hidden only once it is out";
    Frames(25);
    const glm::vec2 halfWay = boss->Position();
    ui->OpenWindow<BossWindow>(true);
    Frames(1);
    // One frame after the second call y must be above the half-way point; a restarted slide would
    // be back near -500.
    EXPECT_GT(boss->Position().y, halfWay.y) << "a second open restarted the slide";
    SecondsToStop(*boss);
    EXPECT_EQ(boss->Position(), boss->openPosition);
    EXPECT_FALSE(hr->GetNode().IsActiveSelf());
    EXPECT_EQ(hr->Position(), hr->closePosition);
    EXPECT_EQ(ui->GetWindow<HRWindow>(), hr);
    EXPECT_EQ(ui->OpenedWindow(), boss);
}

// The way back is measured from where the window is, so half the distance takes 0.25 s, not the
// full 0.5 s. Two frames of tolerance cover the rounding to whole steps.
TEST_F(WindowWorld, AWindowTurnedBackHalfWayTakesHalfTheTime) {
    ui->OpenWindow<BossWindow>(false);
    Frames(25); // half of 0.5 s
    ASSERT_TRUE(boss->IsMoving());
    ui->CloseWindow<BossWindow>(false);
    EXPECT_FALSE(boss->IsOpen());
    EXPECT_NEAR(SecondsToStop(*boss), 0.25f, 2 * STEP);
    EXPECT_EQ(boss->Position(), boss->closePosition);
    EXPECT_FALSE(boss->GetNode().IsActiveSelf());
}

TEST_F(WindowWorld, AnInstantCloseHidesAtOnceAndClosingAShutWindowDoesNothing) {
    ui->OpenWindow<BossWindow>(false);
    Frames(10);
    ui->CloseWindow<BossWindow>(true);
    // No frame runs after the call, so the stop, the hiding and the jump to the closed position
    // must all happen inside it.
    EXPECT_FALSE(boss->IsMoving());
    EXPECT_FALSE(boss->GetNode().IsActiveSelf());
    EXPECT_EQ(boss->Position(), boss->closePosition);
    ui->CloseWindow<BossWindow>(false);
    EXPECT_FALSE(boss->GetNode().IsActiveSelf());

    ui->OpenWindow<BossWindow>(false);
    // Passing false leaves the boss window open, so CloseAllWindows has two windows to deal with.
    ui->OpenWindow<HRWindow>(false);
    ui->CloseAllWindows();
    EXPECT_EQ(ui->OpenedWindow(), nullptr);
    SecondsToStop(*boss);
    EXPECT_FALSE(boss->GetNode().IsActiveSelf());
    EXPECT_FALSE(hr->GetNode().IsActiveSelf());
}

TEST_F(WindowWorld, AMissingWindowIsSkipped) {
    Node* gone = scene.CreateNode("Gone");
    gone->AddComponent<UiRect>();
    ui->windows.push_back(gone->AddComponent<BossWindow>());
    gone->Destroy();
    // The frame lets the destruction take effect while the manager's list still holds its entry;
    // opening and lookup by kind must then still give boss.
    Frames(1);
    EXPECT_EQ(ui->OpenWindow<BossWindow>(true), boss);
    EXPECT_EQ(ui->GetWindow<BossWindow>(), boss);
}

// The smallest owner a marker can be tied to. The test only compares addresses, so the point
// itself does not matter.
struct Spot : ICanvasConnection {
    glm::vec3 ConnectedPoint() const override { return {0, 0, 0}; }
};

// Two markers serve three owners. Asking again for a succeeds even though the free list is already
// empty, because its marker is found among the connected ones; c gets null and a log message, and
// the connected count stays at 2.
TEST_F(WindowWorld, StorageFullMarkersAreHandedOutOnceEachUntilNoneIsLeft) {
    for (const char* name : {"Full_1", "Full_2"}) {
        Node* marker = ui->GetNode().CreateChild(name);
        marker->AddComponent<UiRect>();
        ui->maxStorageIndicators.emplace_back(marker->AddComponent<CanvasConnection>());
    }
    Spot a, b, c;
    CanvasConnection* first = ui->SetStorageMaxIndicator(a);
    CanvasConnection* second = ui->SetStorageMaxIndicator(b);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->Connection(), &a);
    EXPECT_EQ(ui->SetStorageMaxIndicator(a), first) << "an owner keeps its marker";
    EXPECT_TRUE(ui->maxStorageIndicators.empty());
    LogCapture log;
    EXPECT_EQ(ui->SetStorageMaxIndicator(c), nullptr);
    EXPECT_TRUE(log.Contains("no free storage-full marker")) << log.Text();
    EXPECT_EQ(ui->connectedMaxStorageIndicators.size(), 2u);
}

} // namespace
} // namespace mq
