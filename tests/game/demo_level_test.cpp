// The demo level as shipped: its interface answers a click the way a player's would.
#include <gtest/gtest.h>

#include "engine/data/library.h"
#include "engine/input/input_state.h"
#include "engine/platform/platform.h"
#include "engine/store/pref_store.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/presentation/demo/demo_panel.h"
#include "game/presentation/demo/item_showcase.h"

#include <set>

using namespace mq;

// The demo is the level list's third entry (`--level 2`).
constexpr int DEMO_LEVEL = 2;

TEST(DemoLevel, PaintButtonRepaintsThePropAndBursts) {
    DataLibrary data(DataLibrary::DefaultRoot());
    PrefStore prefs = PrefStore::OpenInMemory();
    Scene scene;
    // Platform holds a plain pointer to prefs, so prefs is declared before scene: locals are
    // destroyed in reverse order and the store outlives the scene that points at it.
    scene.Service<Platform>().prefs = &prefs;
    scene.Service<Platform>().levelIndex = DEMO_LEVEL;
    scene.Service<UiSystem>().SetScreenSize({1280, 720});
    scene.Instantiate(data.Template("$scenes/Main"));
    scene.Step(0.5);

    DemoPanel* panel = scene.FindObjectOfType<DemoPanel>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->button && panel->paintTarget && panel->burst && panel->counter);
    glm::vec4 before = panel->paintTarget->ShownMaterial().colour;
    // The click point comes from the laid-out rectangle, not from fixed coordinates, so the test
    // keeps working when the panel is moved or resized.
    auto box = panel->button->GetNode().GetComponent<UiRect>()->ScreenRect();
    ASSERT_TRUE(box.has_value());
    glm::vec2 centre = box->Centre();

    InputState& input = scene.Service<InputState>();
    // Press and release go in as separate frames, so the interface sees the button held for one
    // step and let go in the next; the click is counted once the release has been stepped.
    input.PointerDown(-1, centre);
    scene.StepFrame(1 / 60.0f);
    input.PointerUp(-1, centre);
    scene.StepFrame(1 / 60.0f);
    EXPECT_EQ(panel->Clicks(), 1);
    EXPECT_NE(panel->paintTarget->ShownMaterial().colour, before);
    EXPECT_FALSE(panel->burst->Particles().empty());

    input.PointerDown(-1, {5, 5}); // off the panel: nothing
    scene.StepFrame(1 / 60.0f);
    input.PointerUp(-1, {5, 5});
    scene.StepFrame(1 / 60.0f);
    EXPECT_EQ(panel->Clicks(), 1);
    scene.Step(1.2);
    // Scene time by now is 0.5 s, four frames of 1/60 s and 1.2 s, about 1.77 s in all, which the
    // counter shows as whole seconds: 1.
    EXPECT_EQ(panel->counter->text, "Open for 1 s");
}

TEST(DemoLevel, EveryKindOfItemIsSeenInFlight) {
    DataLibrary data(DataLibrary::DefaultRoot());
    PrefStore prefs = PrefStore::OpenInMemory();
    Scene scene;
    scene.Service<Platform>().prefs = &prefs;
    scene.Service<Platform>().levelIndex = DEMO_LEVEL;
    scene.Instantiate(data.Template("$scenes/Main"));
    scene.StepFrame(1 / 120.0f);

    ItemShowcase* show = scene.FindObjectOfType<ItemShowcase>();
    ASSERT_NE(show, nullptr);
    ASSERT_EQ(show->items.size(), 7u);
    std::set<std::string> flying;
    // 300 frames of 1/120 s watch 2.5 s of play. Flights are sampled once a frame, so a longer
    // step could miss a short one.
    for (int frame = 0; frame < 300; ++frame) {
        scene.StepFrame(1 / 120.0f);
        std::vector<Item*> items;
        show->GetNode().GetComponentsInChildren(items, false);
        for (Item* item : items)
            if (item->IsBeingSent()) flying.insert(item->PoolingName());
    }
    // The sets must match exactly: an unexpected kind fails this as surely as a missing one.
    EXPECT_EQ(flying, (std::set<std::string>{"Item_MovieDisc", "Item_Cola", "Item_Popcorn", "Item_Box",
                                             "Item_Trash", "Item_CashBundle", "Item_Ticket"}));
    scene.Step(1.0);
    EXPECT_GE(show->Rounds(), 7) << "every kind has gone back to the pool at least once";
}
