/*
 * Covers the item manager's template table and rim pulse, and the films recorded on a movie disc.
 * The manager's fixture keeps one template per kind outside the scene and puts a glowing material
 * on the trash template. Each test makes the manager itself, so it can change that material or
 * shorten the table first, and a frame has to run before the manager has found the rim. The disc's
 * fixture gives a disc a blank label and three film materials, and its tests check which of them
 * the label shows.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/pool/object_pool.h"
#include "game/items/item_manager.h"
#include "game/items/movie_disc.h"
#include "item_test_kit.h"

using namespace mq;
using mq::testing::Frames;
using mq::testing::TestItem;

namespace {

struct ItemManagerTest : ::testing::Test {
    Scene scene;
    // Templates live outside the scene, as loaded data does.
    Node templates[ITEM_VERSION_COUNT];
    ItemManager* manager = nullptr;
    // The fixture, the renderer and the manager hold this same material, so the tests can follow
    // the fade through this pointer.
    std::shared_ptr<Material> rim = std::make_shared<Material>();

    void SetUp() override {
        // A kind's value is its index in the table. Index 0 is None and gets no template.
        for (size_t i = 1; i < ITEM_VERSION_COUNT; ++i)
            templates[i].AddComponent<TestItem>()->config.ItemVersion = static_cast<ItemVersion>(i);
        auto* renderer =
            templates[size_t(ItemVersion::Trash)].CreateChild("Bag")->AddComponent<MeshRenderer>();
        // The manager looks for a strength above zero. The uneven colour makes both outcomes
        // visible: turned white, or left as it was.
        rim->rimStrength = 1;
        rim->rimColour = {0.2f, 0.3f, 0.4f, 0.5f};
        renderer->material = rim;
    }
    // The argument is the length of the table and not the number of templates: a length of 5 fills
    // indices 1 to 4. The items are borrowed from the fixture, which keeps them alive.
    ItemManager* MakeManager(size_t registered = ITEM_VERSION_COUNT) {
        manager = scene.CreateNode("Items")->AddComponent<ItemManager>();
        manager->items.resize(registered);
        for (size_t i = 1; i < registered; ++i)
            manager->items[i] = templates[i].GetComponent<Item>();
        return manager;
    }
    float RimAlpha() const { return rim->rimColour.w; }
};

struct MovieDiscTest : ::testing::Test {
    Scene scene;
    MovieDisc* disc = nullptr;
    std::shared_ptr<Material> films[3] = {std::make_shared<Material>(), std::make_shared<Material>(),
                                          std::make_shared<Material>()};
    std::shared_ptr<Material> blank = std::make_shared<Material>();

    void SetUp() override {
        Node* node = scene.CreateNode("Disc");
        disc = node->AddComponent<MovieDisc>();
        auto* renderer = node->CreateChild("Label")->AddComponent<MeshRenderer>();
        renderer->material = blank;
        disc->discRenderer = renderer;
        disc->diskMaterials.assign(std::begin(films), std::end(films));
    }
};

} // namespace

TEST_F(ItemManagerTest, TemplatesAreFoundByTheirKind) {
    MakeManager();
    for (ItemVersion v : {ItemVersion::MovieDisc, ItemVersion::Cola, ItemVersion::Popcorn, ItemVersion::Box,
                          ItemVersion::Trash}) {
        Item* found = manager->GetItemTemplate(v);
        EXPECT_EQ(found, manager->items[size_t(v)].Get());
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->ItemVersion(), v);
    }
}

TEST_F(ItemManagerTest, KindsWithoutATemplateGiveNothingAndAnError) {
    struct Case {
        ItemVersion version;
        const char* error;
    };
    // Three ways to have no template: None has a slot that is left empty, Trash is one past the
    // end of the shortened table, and 42 is no kind, so its name prints as a question mark.
    const Case cases[] = {{ItemVersion::None, "item kind None (0)"},
                          {ItemVersion::Trash, "item kind Trash (5)"},
                          {static_cast<ItemVersion>(42), "item kind ? (42)"}};
    MakeManager(size_t(ItemVersion::Trash)); // registers up to Box
    for (const Case& c : cases) {
        // A new capture for each case, so that a message logged for an earlier one cannot satisfy
        // the check.
        LogCapture log;
        EXPECT_EQ(manager->GetItemTemplate(c.version), nullptr);
        EXPECT_TRUE(log.Contains(std::string("There is no item template for ") + c.error)) << log.Text();
    }
}

TEST_F(ItemManagerTest, TrashRimPulsesWhileTheManagerIsOn) {
    MakeManager();
    // The manager has the material only after a frame has run, and by the end of that frame the
    // fade has begun.
    scene.StepFrame(1.0f / 120);
    ASSERT_EQ(manager->TrashRimMaterial(), rim) << "taken from the trash template's glowing renderer";
    EXPECT_EQ(glm::vec3(rim->rimColour), glm::vec3(1)) << "the rim turns white";
    EXPECT_LT(RimAlpha(), 1.0f);

    // The first frame already used 1/120 of a second, so this step ends exactly one fade time
    // after the start, where the alpha reaches 0.
    scene.Step(ItemManager::RIM_FADE_TIME - 1.0f / 120);
    EXPECT_NEAR(RimAlpha(), 0.0f, 1e-3f);
    scene.Step(ItemManager::RIM_FADE_TIME);
    EXPECT_NEAR(RimAlpha(), 1.0f, 1e-3f) << "and back again";
    scene.Step(ItemManager::RIM_FADE_TIME * 0.5f);
    // Half a fade has to lie clearly between the two ends. The wide limits leave the exact curve
    // open.
    EXPECT_GT(RimAlpha(), 0.05f);
    EXPECT_LT(RimAlpha(), 0.95f);

    manager->SetEnabled(false);
    // Switching off restores full white at once, with no frame in between. The material is shared,
    // so a half-faded rim would otherwise stay that way.
    EXPECT_EQ(rim->rimColour, glm::vec4(1));
    scene.Step(0.3);
    EXPECT_EQ(rim->rimColour, glm::vec4(1)) << "a manager switched off leaves the rim unfaded";

    manager->SetEnabled(true);
    scene.Step(0.2);
    EXPECT_LT(RimAlpha(), 0.9f) << "switched on again, it pulses again";

    manager->GetNode().Destroy();
    // Destroying a node takes effect with the frame, so one has to run before the rim is white
    // again.
    scene.StepFrame(1.0f / 120);
    EXPECT_EQ(rim->rimColour, glm::vec4(1));
}

TEST_F(ItemManagerTest, TrashCopiesShareTheGlowingMaterial) {
    MakeManager();
    scene.StepFrame(1.0f / 120);
    Node* copy = scene.Instantiate(templates[size_t(ItemVersion::Trash)]);
    // A copy gets its own nodes but points at the same material, which is how one fade reaches the
    // copied bags as well.
    EXPECT_EQ(copy->FindChild("Bag")->GetComponent<MeshRenderer>()->material, manager->TrashRimMaterial());
}

TEST_F(ItemManagerTest, NoGlowingTrashMaterialIsReportedAndHarmless) {
    // Set before the manager is made, so it finds no glow when it looks for one.
    rim->rimStrength = 0;
    LogCapture log;
    MakeManager();
    scene.Step(0.5);
    EXPECT_EQ(manager->TrashRimMaterial(), nullptr);
    EXPECT_TRUE(log.Contains("The trash template has no renderer with a rim glow"));
    // The original colour is still there: without a rim to pulse, the manager leaves the trash
    // material alone.
    EXPECT_EQ(rim->rimColour, glm::vec4(0.2f, 0.3f, 0.4f, 0.5f));
}

TEST_F(MovieDiscTest, RecordingAFilmShowsItsMaterial) {
    struct Case {
        MovieType film;
        size_t material;
    };
    // One disc goes through all the rows, so each film has to replace the material of the one
    // before. The indices 1, 0, 2 show that the films are listed out of material order.
    const Case cases[] = {
        {MovieType::Demonzilla, 1}, {MovieType::InferiorMan, 0}, {MovieType::RobAndTerry, 2}};
    for (const Case& c : cases) {
        EXPECT_TRUE(disc->CaptureMovie(c.film));
        EXPECT_EQ(disc->type, c.film);
        EXPECT_EQ(disc->discRenderer->material, films[c.material]);
    }
}

TEST_F(MovieDiscTest, NoneAndUnknownFilmsAreRefused) {
    // A film is recorded first, so that a refusal which cleared the type or changed the label
    // would show.
    disc->CaptureMovie(MovieType::RobAndTerry);
    for (MovieType bad : {MovieType::None, static_cast<MovieType>(4), static_cast<MovieType>(-1)}) {
        LogCapture log;
        EXPECT_FALSE(disc->CaptureMovie(bad));
        EXPECT_TRUE(log.Contains("cannot record film")) << log.Text();
        EXPECT_EQ(disc->type, MovieType::RobAndTerry);
        EXPECT_EQ(disc->discRenderer->material, films[2]);
    }
}

TEST_F(MovieDiscTest, AFilmWithoutAMaterialIsStillRecorded) {
    // Only the first material is left, while Demonzilla needs index 1. The film is still recorded
    // and reported as a success, but the label stays blank and the gap is logged.
    disc->diskMaterials.resize(1);
    LogCapture log;
    EXPECT_TRUE(disc->CaptureMovie(MovieType::Demonzilla));
    EXPECT_EQ(disc->type, MovieType::Demonzilla);
    EXPECT_EQ(disc->discRenderer->material, blank);
    EXPECT_TRUE(log.Contains("has no renderer or no material for Demonzilla"));
}

TEST_F(MovieDiscTest, AReusedDiscKeepsItsFilm) {
    auto* pool = scene.CreateNode("Pool")->AddComponent<ObjectPool>();
    pool->SetUp();
    Node templ("DiscTemplate");
    templ.AddComponent<MovieDisc>();
    LogCapture quiet; // the bare template has no definition
    MovieDisc* spawned = ObjectPool::SpawnObject(*templ.GetComponent<MovieDisc>(), scene.CreateNode("Shelf"));
    spawned->CaptureMovie(MovieType::InferiorMan);
    ObjectPool::ReturnInPool(*spawned);
    MovieDisc* again = ObjectPool::SpawnObject(*templ.GetComponent<MovieDisc>(), &pool->GetNode());
    EXPECT_EQ(again, spawned);
    // Going through the pool does not reset the film, so a reused disc has to be recorded again if
    // it should hold another one.
    EXPECT_EQ(again->type, MovieType::InferiorMan);
}
