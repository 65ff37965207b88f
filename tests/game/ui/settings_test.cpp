// The settings gear of the cinema level: opening and closing, and the sound and vibration
// switches, which set their managers and are saved in the level root's record.
#include <gtest/gtest.h>

#include "engine/input/input_state.h"
#include "engine/library/library.h"
#include "engine/platform/platform.h"
#include "engine/store/pref_store.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_manager.h"
#include "game/presentation/settings/settings_button.h"
#include "game/presentation/sound/haptic_manager.h"
#include "game/presentation/sound/sound_manager.h"

namespace mq {
namespace {

constexpr int CINEMA_LEVEL = 0;
// At 100 frames a second, the 60 frames the tests wait for an animation are 0.6 seconds.
constexpr float STEP = 1.0f / 100.0f;

// One run of the game on a store that outlives it.
struct GameRun {
    Scene scene;
    InputState& input = scene.Service<InputState>();
    SettingsButton* settings = nullptr;

    GameRun(DataLibrary& data, PrefStore& prefs, glm::vec2 screen) {
        scene.SetFixedStep(STEP);
        scene.Service<UiSystem>().SetScreenSize(screen);
        Platform& p = scene.Service<Platform>();
        // The library, store and level index go into the platform before Main is instantiated, so
        // they are there for its components to read as they come up. The platform gets plain
        // pointers, so both objects must outlive the run.
        p.data = &data;
        p.prefs = &prefs;
        p.levelIndex = CINEMA_LEVEL;
        scene.Instantiate(data.Template("$scenes/Main"));
        settings = SettingsButton::Instance();
        Frames(2);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            scene.StepFrame(STEP);
    }
    // An ASSERT in a helper leaves only the helper, so after a failure here the test itself goes
    // on without the click. The press and the release get a frame each, so the interface sees them
    // as two separate events.
    void Click(const Component& c) {
        auto rect = c.GetNode().GetComponent<UiRect>()->ScreenRect();
        ASSERT_TRUE(rect.has_value()) << c.GetNode().Name();
        input.PointerDown(MOUSE_POINTER, rect->Centre());
        Frames(1);
        input.PointerUp(MOUSE_POINTER, rect->Centre());
        Frames(1);
    }
    void PressKey(Key key) {
        input.SetKey(key, true);
        Frames(1);
        input.SetKey(key, false);
        Frames(1);
    }
    // The panel's x size is what the tests compare with m_CloseHeight and m_OpenHeight, so despite
    // their names both fields hold widths here.
    float PanelWidth() const { return settings->m_ThisTransform->RectSize().x; }
};

struct SettingsTest : ::testing::Test {
    DataLibrary data{DataLibrary::DefaultRoot()};
    PrefStore prefs = PrefStore::OpenInMemory();

    // Unpacks three layers: the stored text, the save document in it, and the "__Game" record,
    // which is JSON text again. A missing layer gives a null value, and a record that doesn't
    // parse gives a discarded one instead of throwing, so is_object() is false in each of these
    // cases.
    nlohmann::json GameRecord() const {
        const std::string* text = prefs.Find(SaveManager::GetKey(CINEMA_LEVEL));
        if (!text) return nullptr;
        SaveDataReading reading = ReadSaveData(*text);
        const std::string* record = reading.save ? reading.save->Find("__Game") : nullptr;
        return record ? nlohmann::json::parse(*record, nullptr, false) : nullptr;
    }
};

TEST_F(SettingsTest, TheGearOpensThePanelAndClosesItAgain) {
    GameRun run(data, prefs, {1280, 720});
    ASSERT_NE(run.settings, nullptr);
    EXPECT_FALSE(run.settings->IsOpen());
    EXPECT_FLOAT_EQ(run.PanelWidth(), run.settings->m_CloseHeight);
    for (const Ref<Node>& toggle : run.settings->m_ToggleButtons)
        EXPECT_FALSE(toggle->IsActiveSelf());

    run.Click(*run.settings->m_Button);
    run.Frames(60);
    EXPECT_TRUE(run.settings->IsOpen());
    EXPECT_FLOAT_EQ(run.PanelWidth(), run.settings->m_OpenHeight);
    for (const Ref<Node>& toggle : run.settings->m_ToggleButtons) {
        EXPECT_TRUE(toggle->IsActiveSelf());
        // The toggles grow as they appear, so their scale is compared with a small tolerance once
        // the opening has run its time.
        EXPECT_NEAR(toggle->GetTransform().LocalScale().x, 1, 1e-4);
    }

    // The panel was opened with a click and is closed with the key, so one test covers both ways
    // in.
    run.PressKey(Key::O);
    run.Frames(60);
    EXPECT_FALSE(run.settings->IsOpen());
    EXPECT_FLOAT_EQ(run.PanelWidth(), run.settings->m_CloseHeight);
    for (const Ref<Node>& toggle : run.settings->m_ToggleButtons)
        EXPECT_FALSE(toggle->IsActiveSelf());
}

TEST_F(SettingsTest, ToggledTwiceQuicklyTheFirstAnimationStopsBeforeTheSecond) {
    GameRun run(data, prefs, {720, 1560});
    TweenSystem& tweens = run.scene.Service<TweenSystem>();
    run.settings->toggleSettings();
    // Three frames are 0.03 seconds, so the second toggle lands while the opening is still under
    // way.
    run.Frames(3);
    run.settings->toggleSettings();
    // The open flag changes with the call itself, before a frame has run, while the width and the
    // toggles follow with the animation.
    EXPECT_FALSE(run.settings->IsOpen());
    run.Frames(60);
    EXPECT_FALSE(tweens.IsTweening(run.settings));
    EXPECT_FLOAT_EQ(run.PanelWidth(), run.settings->m_CloseHeight);
    for (const Ref<Node>& toggle : run.settings->m_ToggleButtons)
        EXPECT_FALSE(toggle->IsActiveSelf()) << "the closing sequence hid what the opening one showed";
}

TEST_F(SettingsTest, TheSwitchesMuteSoundAndVibrationAndSurviveARestart) {
    {
        GameRun run(data, prefs, {1280, 720});
        run.Click(*run.settings->m_Button);
        run.Frames(60);
        run.Click(*run.settings->GetSoundToggle());
        // Sound is switched with a click and vibration with its key, so both kinds of input are
        // shown to reach the managers and the save.
        run.PressKey(Key::V);
        EXPECT_FALSE(SoundManager::Instance()->soundIsOn);
        EXPECT_FALSE(HapticManager::Instance()->hapticIsOn);
        EXPECT_FALSE(run.settings->GetSoundToggle()->IsOn());
        EXPECT_FALSE(run.settings->GetVibrationToggle()->IsOn());
        nlohmann::json record = GameRecord();
        ASSERT_TRUE(record.is_object()) << "a switch saves at once";
        // The default passed to value() is the opposite of what is expected, so a record without
        // the key fails instead of passing by luck.
        EXPECT_EQ(record.value("soundSetting", true), false);
        EXPECT_EQ(record.value("hapticSetting", true), false);
    }
    {
        // A new scene on a different screen size shares only the store with the first run, so the
        // muted state can only have come from the saved record.
        GameRun run(data, prefs, {720, 1560});
        EXPECT_FALSE(SoundManager::Instance()->soundIsOn);
        EXPECT_FALSE(HapticManager::Instance()->hapticIsOn);
        EXPECT_FALSE(run.settings->GetSoundToggle()->IsOn()) << "the switch agrees with the loaded manager";
        EXPECT_FALSE(run.settings->GetVibrationToggle()->IsOn());
        // No frames run between this call and the click, so the sound switch has to be in place
        // and clickable at once.
        run.settings->openSettings(false);
        run.Click(*run.settings->GetSoundToggle());
        EXPECT_TRUE(SoundManager::Instance()->soundIsOn);
        EXPECT_EQ(GameRecord().value("soundSetting", false), true);
        EXPECT_FALSE(HapticManager::Instance()->hapticIsOn) << "one switch leaves the other alone";
    }
}

} // namespace
} // namespace mq
