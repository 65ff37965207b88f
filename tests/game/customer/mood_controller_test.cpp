// The mood bubble: taken from the pool once, showing one row of the authored mood table per
// mood, hidden for no mood and handed back on release.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/library/library.h"
#include "engine/scene/scene.h"
#include "game/characters/customer/mood_controller.h"
#include "game/core/pool/object_pool.h"
#include "tests/game/marker_layer_kit.h"

namespace mq {
namespace {

// Members are built in the order written, and later ones use earlier ones: the scene makes the
// nodes, the owner carries the anchor and the controller, and moods refers to a record held by
// data.
struct MoodControllerTest : ::testing::Test {
    DataLibrary data{DataLibrary::DefaultRoot()};
    Scene scene;
    ObjectPool* pool = scene.CreateNode("Pool")->AddComponent<ObjectPool>();
    test::MarkerLayerKit markers{scene};
    Node* owner = scene.CreateNode("Customer");
    Node* anchor = owner->CreateChild("MoodPoint");
    MoodController* mood = owner->AddComponent<MoodController>();
    const MoodControllerConfig& moods = data.Record<MoodControllerConfig>("$configs/Moods");

    // The controller needs its anchor and table before Load, which each test calls itself, so a
    // test can still swap the table first.
    void SetUp() override {
        pool->SetUp();
        anchor->GetTransform().SetLocalPosition({0, 2.2f, 0});
        mood->moodPoint = anchor;
        mood->config = &moods;
    }
};

// The table needs exactly one row per mood, as moods index into it. Comparing each pair once is
// enough to show that no two rows share a picture.
TEST_F(MoodControllerTest, EveryMoodHasItsOwnPictureInTheTable) {
    ASSERT_EQ(moods.moods.size(), static_cast<size_t>(MOOD_TYPE_COUNT));
    ASSERT_TRUE(moods.visualizer);
    for (int a = 0; a < MOOD_TYPE_COUNT; ++a)
        for (int b = a + 1; b < MOOD_TYPE_COUNT; ++b)
            EXPECT_NE(moods.moods[a].icon, moods.moods[b].icon) << "moods " << a << " and " << b;
}

// The bubble is fetched once and the same object is followed through each mood, so changing mood
// must update it in place. None lies outside the looped values, since each of those must show the
// bubble.
TEST_F(MoodControllerTest, TheBubbleShowsEachMoodOverItsAnchorAndHidesForNone) {
    mood->Load();
    MoodVisualizer* bubble = mood->Visualizer();
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->GetNode().Parent(), markers.layer) << "in the interface's marker layer";
    EXPECT_EQ(mood->Mood(), MoodType::None);
    EXPECT_FALSE(bubble->GetNode().IsActiveSelf());
    EXPECT_EQ(bubble->Controller(), mood);
    for (int m = 0; m < MOOD_TYPE_COUNT; ++m) {
        const MoodType type = static_cast<MoodType>(m);
        const MoodData& row = moods.GetData(type);
        mood->SetMood(type);
        EXPECT_EQ(mood->Mood(), type);
        EXPECT_TRUE(bubble->GetNode().IsActiveInHierarchy()) << "mood " << m;
        EXPECT_EQ(bubble->moodEmoji->icon, row.icon) << "mood " << m;
        // An emoji row shows the picture without text, so the text is compared only for the other
        // rows.
        EXPECT_EQ(bubble->moodTextObject->IsActiveSelf(), !row.isEmoji) << "mood " << m;
        if (!row.isEmoji) {
            EXPECT_EQ(bubble->moodText->Text(), row.MoodName);
        }
        EXPECT_EQ(bubble->connection->offset, row.moodOffset) << "mood " << m;
    }
    mood->SetMood(MoodType::None);
    EXPECT_FALSE(bubble->GetNode().IsActiveSelf());
    // The owner moves while the bubble is hidden, and one frame runs after it is shown again so
    // that the bubble can catch up. The expected point is the owner's (3, 0, -1) plus the anchor's
    // height of 2.2, plus the offset from the mood's row.
    owner->GetTransform().SetPosition({3, 0, -1});
    mood->SetMood(MoodType::NoTickets);
    scene.StepFrame(1.0f / 60);
    const glm::vec2 shown = test::MarkerLayerKit::Shown(bubble->GetNode());
    const glm::vec2 expected =
        markers.Expected(glm::vec3(3, 2.2f, -1) + moods.GetData(MoodType::NoTickets).moodOffset);
    EXPECT_NEAR(glm::distance(shown, expected), 0.0f, 0.1f) << "the bubble floats over its anchor";
}

// Load is harmless when repeated, and Release undoes it: the bubble is hidden, the mood is reset
// and the pool holds one idle bubble. The next Load takes that same one, which brings the idle
// count back to 0.
TEST_F(MoodControllerTest, ReleaseHandsTheBubbleBackAndASecondLoadReusesIt) {
    mood->Load();
    MoodVisualizer* first = mood->Visualizer();
    mood->Load();
    EXPECT_EQ(mood->Visualizer(), first) << "one bubble per owner";
    mood->SetMood(MoodType::MovieIsGood);
    mood->Release();
    EXPECT_EQ(mood->Visualizer(), nullptr);
    EXPECT_EQ(mood->Mood(), MoodType::None);
    EXPECT_FALSE(first->GetNode().IsActiveSelf());
    EXPECT_EQ(ObjectPool::IdleCount(std::string(MoodVisualizer::POOL_NAME)), 1u);
    mood->Load();
    EXPECT_EQ(mood->Visualizer(), first) << "taken from the pool again";
    EXPECT_EQ(ObjectPool::IdleCount(std::string(MoodVisualizer::POOL_NAME)), 0u);
}

// The table is cut to two rows, so mood 5 has none. The bubble must still appear and the gap must
// be logged, instead of a read past the end.
TEST_F(MoodControllerTest, AMoodMissingFromTheTableShowsAnEmptyBubbleAndSaysSo) {
    LogCapture log;
    // A copy is shortened because the loaded record is const and belongs to the library.
    MoodControllerConfig shortTable = moods;
    shortTable.moods.resize(2);
    mood->config = &shortTable;
    mood->Load();
    mood->SetMood(MoodType::NoTickets);
    EXPECT_TRUE(log.Contains("The mood table has no row for mood 5 (it has 2)")) << log.Text();
    EXPECT_TRUE(mood->Visualizer()->GetNode().IsActiveSelf());
    // This mood uses row 1, the last one left, which shows that the controller still works after
    // the miss.
    mood->SetMood(MoodType::AllChairsDirty);
    EXPECT_EQ(mood->Visualizer()->moodEmoji->icon, shortTable.moods[1].icon);
}

// A default table has no bubble template. Load reports it with the owner's node name, and SetMood
// must then work without a bubble, since the mood is state of its own that can be read back.
TEST_F(MoodControllerTest, WithoutATemplateThereIsNoBubbleButTheMoodIsKept) {
    LogCapture log;
    MoodControllerConfig none;
    mood->config = &none;
    mood->Load();
    EXPECT_TRUE(log.Contains("The mood bubble of Customer has no bubble template")) << log.Text();
    mood->SetMood(MoodType::ProjectorIsOff);
    EXPECT_EQ(mood->Mood(), MoodType::ProjectorIsOff);
    EXPECT_EQ(mood->Visualizer(), nullptr);
}

} // namespace
} // namespace mq
