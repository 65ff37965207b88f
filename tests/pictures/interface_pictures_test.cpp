// The cinema's interface as a player sees it, in a real window at a landscape and a phone's
// portrait size: the staff rooms' windows, opened by standing in the room in a saved game, and
// the settings panel, opened by a tap on the gear. The pictures are written to the folder named by
// MARQUEE_PICTURES when it is set; either way the windows' texts and pieces are checked to lie
// on the screen, to fit their boxes and to keep clear of each other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../engine/store_temp_dir.h"
#include "engine/frontend/frontend.h"
#include "engine/input/input_state.h"
#include "engine/library/library.h"
#include "engine/platform/platform.h"
#include "engine/render/draw2d.h"
#include "engine/render/font.h"
#include "engine/scene/scene.h"
#include "engine/store/pref_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"
#include "game/buildings/rooms/boss_room.h"
#include "game/buildings/rooms/hr_room.h"
#include "game/characters/player/player_trigger.h"
#include "game/core/pool/object_pool.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_manager.h"
#include "game/level/game.h"
#include "game/level/game_manager.h"
#include "game/presentation/effects/show_fps.h"
#include "game/presentation/settings/settings_button.h"
#include "game/presentation/ui/number_display.h"
#include "game/presentation/ui/ui_manager.h"
#include "game/presentation/ui/upgrade_window.h"

using namespace mq;

namespace {

constexpr const char* MAIN_SCENE = "$scenes/Main";
constexpr int CINEMA_LEVEL = 0;
// Used both as the fixed step and as the frame time, so game time does not depend on how fast the
// machine draws.
constexpr float STEP = 1.0f / 60.0f;

// The level started from `prefs`, as the game starts it.
std::unique_ptr<Scene> StartLevel(DataLibrary& data, PrefStore& prefs, bool headless) {
    auto scene = std::make_unique<Scene>();
    scene->SetFixedStep(STEP);
    // The platform is filled in before the scene is instantiated, so that what the template
    // creates finds the library, the preferences and the level already set. data and prefs are
    // held by pointer and must outlive the scene.
    Platform& p = scene->Service<Platform>();
    p.data = &data;
    p.prefs = &prefs;
    p.levelIndex = CINEMA_LEVEL;
    p.headless = headless;
    scene->Instantiate(data.Template(MAIN_SCENE));
    return scene;
}

enum class Room { Boss, Hiring };

// A saved game past the tutorial with both staff rooms open, some upgrades bought, some cash
// and the player standing in one of the rooms, made by playing a fresh game briefly and
// mending its document.
void SaveStandingIn(Room standIn, DataLibrary& data, PrefStore& prefs) {
    glm::vec3 room{0};
    {
        // This first game lives only inside the block: it is gone before its document is edited
        // and before StandIn starts the level again from the result.
        auto scene = StartLevel(data, prefs, true);
        scene->Step(0.2);
        const PlayerTrigger* zone =
            standIn == Room::Boss ? BossRoom::Instance()->trigger.Get() : HRRoom::Instance()->trigger.Get();
        // A failed ASSERT returns from this function only, so the caller has to check
        // HasFatalFailure before it goes on.
        ASSERT_NE(zone, nullptr);
        // The position is copied out here because the trigger disappears with the scene at the end
        // of the block.
        room = zone->GetNode().GetTransform().Position();
        ASSERT_TRUE(GameManager::Instance()->Save());
    }
    const std::string key = SaveManager::GetKey(CINEMA_LEVEL);
    ASSERT_NE(prefs.Find(key), nullptr);
    SaveData document = *ReadSaveData(*prefs.Find(key)).save;
    // Each record is itself a JSON text: it is parsed, changed and written back through the
    // reference, so the edits end up in document.
    for (auto& [id, record] : document.Data) {
        nlohmann::json r = nlohmann::json::parse(record);
        // A button that cannot be paid, one part-way through its pips and one at its maximum.
        if (id == "__Boss_Room")
            r = {{"PlayerSpeedLevel", 7},
                 {"PlayerCapacityLevel", 2},
                 {"PlayerIncomeLevel", 99},
                 {"lockStatus", false}};
        // The two rooms' records are replaced whole, with lockStatus false to open them, while the
        // records below have single values changed and keep the rest.
        if (id == "__HR_Room")
            r = {{"AIPriceLevel", 0}, {"AISpeedLevel", 4}, {"AICapacityLevel", 1}, {"lockStatus", false}};
        if (id == "__Tutorial") r["Stage"] = 20;
        if (id == "__Resource_Manager") r["Resources"]["Cash"]["Amount"] = 512;
        if (id == "__Game") {
            // A reference into r, so the writes are part of the dump below. Only x and z are
            // replaced; the height stays as the game saved it.
            nlohmann::json& at = r["PlayerSave"]["Data"];
            at[0] = room.x;
            at[2] = room.z;
        }
        record = r.dump();
    }
    prefs.SetString(key, WriteSaveData(document));
}

// Where a label's text is drawn: its measured size, placed in its box as it is aligned.
struct Label {
    // Points into the scene, so a label must not be kept longer than the panel it was taken from.
    const UiText* text;
    // box is the rectangle the layout gives the text, inked the area the measured text covers;
    // inked can be the larger of the two, which is what the checks look for.
    UiBox box, inked;
};

// Turns canvas units into screen pixels; without a canvas above it a component counts as unscaled.
float ScaleOf(const Component& c) {
    const Canvas* canvas = c.GetNode().GetComponentInParent<Canvas>();
    return canvas ? canvas->ScaleFactor() : 1.0f;
}

// Empty texts and texts without a screen rectangle are left out, since they draw nothing that
// could be measured.
std::vector<Label> LabelsUnder(const Node& root, Font* font) {
    Draw2D measure;
    measure.SetFont(font);
    std::vector<UiText*> texts;
    root.GetComponentsInChildren(texts, false);
    std::vector<Label> labels;
    for (const UiText* t : texts) {
        const UiRect* rect = t->GetNode().GetComponent<UiRect>();
        auto box = rect ? rect->ScreenRect() : std::nullopt;
        if (t->Text().empty() || !box) continue;
        // The font size is scaled first, because the box it is compared with is already in screen
        // pixels.
        const glm::vec2 size = measure.MeasureText(t->Text(), t->fontSize * ScaleOf(*t));
        glm::vec2 at = box->min;
        // Left and bottom need no shift. A text 80 wide in a box of 200 moves by 60 when centred
        // and by 120 when aligned right; one wider than its box gets a negative shift and sticks
        // out. Since y grows upwards, Top adds the whole spare height.
        if (t->horizontalAlign == UiHorizontalAlign::Centre) at.x += (box->size.x - size.x) / 2;
        if (t->horizontalAlign == UiHorizontalAlign::Right) at.x += box->size.x - size.x;
        if (t->verticalAlign == UiVerticalAlign::Middle) at.y += (box->size.y - size.y) / 2;
        if (t->verticalAlign == UiVerticalAlign::Top) at.y += box->size.y - size.y;
        labels.push_back({t, *box, {at, size}});
    }
    return labels;
}

// slack widens the outer box on all four sides, so rounding by a fraction of a pixel does not
// count as sticking out.
bool Inside(const UiBox& inner, const UiBox& outer, float slack) {
    return inner.min.x >= outer.min.x - slack && inner.min.y >= outer.min.y - slack &&
           inner.Max().x <= outer.Max().x + slack && inner.Max().y <= outer.Max().y + slack;
}

// The comparisons are strict, so boxes that only touch do not overlap: for spans 0 to 10 and 10 to
// 20, 10 < 10 is false.
bool Overlap(const UiBox& a, const UiBox& b) {
    return a.min.x < b.Max().x && b.min.x < a.Max().x && a.min.y < b.Max().y && b.min.y < a.Max().y;
}

std::string Describe(const UiBox& b) {
    return "(" + std::to_string(int(b.min.x)) + "," + std::to_string(int(b.min.y)) + " " +
           std::to_string(int(b.size.x)) + "x" + std::to_string(int(b.size.y)) + ")";
}

// A node without a screen rectangle gives a default box instead of a failure. A caller that has to
// know the difference asks ScreenRect itself, as the test does for the gear.
UiBox ScreenBoxOf(const Node& node) {
    const UiRect* rect = node.GetComponent<UiRect>();
    auto box = rect ? rect->ScreenRect() : std::nullopt;
    return box ? *box : UiBox{};
}

struct Size {
    int width, height;
    // Serves both as part of the picture's file name and as the test's name suffix, where gtest
    // allows only letters, digits and underscores; 1280x720 fits.
    std::string Name() const { return std::to_string(width) + "x" + std::to_string(height); }
};

// Each test runs in a window of the parameter's size. StandIn prepares the save and starts the
// level, Play and Tap drive it, and the Expect helpers then measure the layout as it stands.
class InterfacePictures : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        const Size size = GetParam();
        WindowOptions o;
        o.width = size.width;
        o.height = size.height;
        // Time moves by STEP in Play and not by the clock, so the frames need no pacing.
        o.vsync = false;
        o.targetFrameRate = 0;
        WindowFailure failure;
        std::string message;
        frontend = Frontend::Open(o, failure, message);
        ASSERT_TRUE(frontend) << message;
        // The layout follows the window's real size, so a window the display has shrunk would have
        // the checks run on the wrong layout.
        ASSERT_EQ(frontend->GetWindow().PixelSize(), glm::ivec2(size.width, size.height))
            << "the display is too small for the window";
        // Unset or empty, the variable leaves shots empty, and Picture then writes no file.
        if (const char* folder = std::getenv("MARQUEE_PICTURES"); folder && *folder) shots = folder;
    }
    void StandIn(Room room) {
        SaveStandingIn(room, data, prefs);
        // Without this check the level would start from a save that was never finished.
        if (HasFatalFailure()) return;
        scene = StartLevel(data, prefs, false);
        Play(1.5);
    }
    // The scene goes before the frontend that draws it. gtest calls TearDown even when SetUp has
    // failed, and resetting an empty pointer does nothing.
    void TearDown() override {
        scene.reset();
        frontend.reset();
    }
    void Play(double seconds) {
        InputState& input = scene->Service<InputState>();
        // Runs at least one frame for any positive time. Play(STEP) runs exactly one, since t then
        // equals the limit, and Play(1.5) runs 90. Events are pumped before the step so that the
        // same frame sees them.
        for (double t = 0; t < seconds; t += STEP) {
            frontend->PumpEvents(input);
            scene->StepFrame(STEP);
        }
    }
    // Draws the frame and keeps it as a picture when pictures are wanted.
    void Picture(const std::string& what) {
        // The scene is not stepped between the two passes, so both show the same moment. They run
        // even when no pictures are wanted, so drawing is exercised either way.
        for (int i = 0; i < 2; ++i) {
            frontend->Render(scene.get());
            frontend->Present();
        }
        if (shots.empty()) return;
        std::filesystem::create_directories(shots);
        std::string error;
        // Gives names such as boss-window-1280x720.png, so the two sizes do not overwrite each
        // other.
        const std::string path = (shots / (what + "-" + GetParam().Name() + ".png")).string();
        EXPECT_TRUE(frontend->SaveScreenshot(path, error)) << path << ": " << error;
    }
    // Press and release get a frame each; set within the same frame, the press could be over
    // before the interface looked at it.
    void Tap(glm::vec2 at) {
        InputState& input = scene->Service<InputState>();
        input.PointerDown(0, at);
        Play(STEP);
        input.PointerUp(0, at);
        Play(STEP);
    }
    UiBox Screen() const { return {{0, 0}, scene->Service<UiSystem>().ScreenSize()}; }

    // Every text of `panel` is on the screen, inside its box whole (a bold face is a little
    // wider than the measure), and clear of the panel's other texts.
    void ExpectReadable(const Node& panel) {
        const std::vector<Label> labels = LabelsUnder(panel, frontend->GetFont());
        // Without labels the loop below would check nothing and pass, so an empty panel is
        // reported here.
        EXPECT_FALSE(labels.empty()) << panel.Name() << " shows no text";
        for (size_t i = 0; i < labels.size(); ++i) {
            const Label& l = labels[i];
            const std::string what = "\"" + l.text->Text() + "\" in " + l.text->GetNode().Name();
            EXPECT_TRUE(Inside(l.inked, Screen(), 0.5f))
                << what << " runs off the screen " << Describe(l.inked);
            // A bold text measured at 100 pixels may be up to 8 wider than its box; others get a
            // single pixel.
            const float slack = l.text->bold ? 0.08f * l.inked.size.x : 1.0f;
            EXPECT_LE(l.inked.size.x, l.box.size.x + slack)
                << what << " is wider than its box: " << Describe(l.inked) << " in " << Describe(l.box);
            EXPECT_LE(l.inked.size.y, l.box.size.y + 1.0f)
                << what << " is taller than its box: " << Describe(l.inked) << " in " << Describe(l.box);
            // Starting at i + 1 compares each pair once and keeps a label from being compared with
            // itself.
            for (size_t j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE(Overlap(l.inked, labels[j].inked))
                    << what << " runs into \"" << labels[j].text->Text() << "\"";
        }
        // The second pass covers the rectangles, with or without text, so icons and frames must be
        // on the screen too.
        std::vector<UiRect*> pieces;
        panel.GetComponentsInChildren(pieces, false);
        for (const UiRect* piece : pieces)
            EXPECT_TRUE(Inside(ScreenBoxOf(piece->GetNode()), Screen(), 0.5f))
                << piece->GetNode().Name() << " of " << panel.Name() << " is off the screen "
                << Describe(ScreenBoxOf(piece->GetNode()));
    }
    // The corners' displays and the open panels keep clear of each other.
    void ExpectApart(const std::vector<std::pair<std::string, UiBox>>& boxes) {
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(Overlap(boxes[i].second, boxes[j].second))
                    << boxes[i].first << " " << Describe(boxes[i].second) << " overlaps " << boxes[j].first
                    << " " << Describe(boxes[j].second);
    }
    // Displays that are not found are left out of the list. The frame rate is represented by its
    // drawn text and not by its box, so only the ink has to keep clear of the others.
    std::vector<std::pair<std::string, UiBox>> CornerBoxes() {
        std::vector<std::pair<std::string, UiBox>> boxes;
        if (const auto* cash = scene->FindObjectOfType<ResourceDisplay>(false))
            boxes.emplace_back("the cash counter", ScreenBoxOf(cash->GetNode()));
        if (const auto* rate = scene->FindObjectOfType<ShowFPS>(false))
            for (const Label& l : LabelsUnder(rate->GetNode(), frontend->GetFont()))
                boxes.emplace_back("the frame rate", l.inked);
        if (const SettingsButton* settings = SettingsButton::Instance())
            boxes.emplace_back("the settings", ScreenBoxOf(settings->m_ThisTransform->GetNode()));
        return boxes;
    }

    // The order of these members matters: they are destroyed from the bottom up, so the scene goes
    // before the preferences and library it points to, and the folder goes last. gtest makes a new
    // fixture for each test, so no save carries over.
    test::TempDir dir;
    DataLibrary data{DataLibrary::DefaultRoot()};
    PrefStore prefs = PrefStore::Open(dir.Path());
    std::unique_ptr<Frontend> frontend;
    std::unique_ptr<Scene> scene;
    std::filesystem::path shots;
};

TEST_P(InterfacePictures, TheBossWindowOpensInTheRoomAndTheSettingsAtATapOnTheGear) {
    StandIn(Room::Boss);
    // StandIn can only return early by itself; this stops the test as well, before scene is used.
    ASSERT_FALSE(HasFatalFailure());
    BossWindow* window = UIManager::Instance()->GetWindow<BossWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsOpen()) << "the player stands in the boss room of the saved game";
    // The window must have come to rest, or the boxes measured below would be those of a passing
    // moment.
    EXPECT_FALSE(window->IsMoving());
    Play(1.0); // the frame rate has been counted
    Picture("boss-window");
    ExpectReadable(window->GetNode());
    ExpectReadable(scene->FindObjectOfType<ResourceDisplay>(false)->GetNode());
    auto apart = CornerBoxes();
    apart.emplace_back("the boss window", ScreenBoxOf(window->GetNode()));
    ExpectApart(apart);
    ASSERT_EQ(window->m_Buttons.size(), 3u);
    // The saved record gave the income upgrade level 99, which has to show as the maximum and not
    // as a price.
    EXPECT_EQ(window->m_Buttons[2]->priceText->Text(), "MAX");

    SettingsButton* settings = SettingsButton::Instance();
    ASSERT_NE(settings, nullptr);
    // The rectangle is read from the button and not from the panel, whose centre may lie
    // elsewhere.
    auto gear = settings->m_Button->GetNode().GetComponent<UiRect>()->ScreenRect();
    ASSERT_TRUE(gear.has_value());
    Tap(gear->Centre());
    Play(0.6);
    EXPECT_TRUE(settings->IsOpen());
    Picture("settings");
    const Node& panel = settings->m_ThisTransform->GetNode();
    EXPECT_TRUE(Inside(ScreenBoxOf(panel), Screen(), 0.5f)) << Describe(ScreenBoxOf(panel));
    for (const Ref<Node>& toggle : settings->m_ToggleButtons) {
        ASSERT_TRUE(toggle->IsActiveInHierarchy());
        // With the panel open, each toggle has to lie within the panel and not merely on the
        // screen.
        EXPECT_TRUE(Inside(ScreenBoxOf(*toggle), ScreenBoxOf(panel), 0.5f))
            << toggle->Name() << " sticks out";
    }
    // The corner boxes are taken again because the earlier ones were measured before the tap; the
    // open panel now has to keep clear of the boss window, which is still up.
    apart = CornerBoxes();
    apart.emplace_back("the boss window", ScreenBoxOf(window->GetNode()));
    ExpectApart(apart);
}

TEST_P(InterfacePictures, TheHiringWindowOpensInItsRoom) {
    StandIn(Room::Hiring);
    ASSERT_FALSE(HasFatalFailure());
    HRWindow* window = UIManager::Instance()->GetWindow<HRWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsOpen());
    // Both rooms are unlocked in the save, so only the player's position decides which window
    // opens.
    EXPECT_FALSE(UIManager::Instance()->GetWindow<BossWindow>()->IsOpen());
    Play(1.0);
    Picture("hiring-window");
    ExpectReadable(window->GetNode());
    auto apart = CornerBoxes();
    apart.emplace_back("the hiring window", ScreenBoxOf(window->GetNode()));
    ExpectApart(apart);
}

// Every test runs once per size, landscape and portrait, and the lambda puts the size in its name
// in place of a bare index.
INSTANTIATE_TEST_SUITE_P(Sizes, InterfacePictures, ::testing::Values(Size{1280, 720}, Size{720, 1560}),
                         [](const auto& info) { return info.param.Name(); });

} // namespace
