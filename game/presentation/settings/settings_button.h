#pragma once
#include <vector>

#include "engine/library/ref_codec.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_rect.h"
#include "game/core/singleton.h"
#include "game/presentation/settings/custom_toggle.h"

namespace mq {

// The gear in the corner of the screen that opens the settings: the panel widens out of the
// gear and shows the sound and vibration switches. The O key and a controller's Back button
// open and close it too; while it is open M switches the sound and V the vibration (West and
// North on a controller). A switch sets its manager and saves the level at once, so the choice
// survives a restart; the switches show the managers' state whenever the panel opens and after
// a saved game has been loaded.
class SettingsButton : public Singleton<SettingsButton> {
    MQ_COMPONENT(SettingsButton)
public:
    Ref<UiButton> m_Button;
    Ref<Node> m_GearImageTransform;
    Ref<UiRect> m_ThisTransform; // the panel, whose width opens and closes
    std::vector<Ref<Node>> m_ToggleButtons;
    Ref<CustomToggle> vibrationToggle;
    Ref<CustomToggle> audioToggle;
    float m_OpenHeight = 360;
    float m_CloseHeight = 120;
    static void Describe(Fields<SettingsButton>& f) {
        f.Add("m_Button", &SettingsButton::m_Button)
            .Add("m_GearImageTransform", &SettingsButton::m_GearImageTransform)
            .Add("m_ThisTransform", &SettingsButton::m_ThisTransform)
            .Add("m_ToggleButtons", &SettingsButton::m_ToggleButtons)
            .Add("vibrationToggle", &SettingsButton::vibrationToggle)
            .Add("audioToggle", &SettingsButton::audioToggle)
            .Add("m_OpenHeight", &SettingsButton::m_OpenHeight)
            .Add("m_CloseHeight", &SettingsButton::m_CloseHeight);
    }

    CustomToggle* GetVibrationToggle() const { return vibrationToggle.Get(); }
    CustomToggle* GetSoundToggle() const { return audioToggle.Get(); }
    bool IsOpen() const { return m_IsSettingsOpen; }

    void toggleSettings();
    void OnLevelRestarted();
    void openSettings(bool i_DoAnimation);
    void closeSettings(bool i_DoAnimation);
    // Both switches set to what the managers hold, without touching the managers.
    void ShowManagers();

    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnTick(float) override;
    void OnDestroy() override { m_Sequence.Kill(); }

private:
    void SetWidth(float width);
    void OnSound(bool on);
    void OnVibration(bool on);
    void Save();

    bool m_IsSettingsOpen = false;
    bool m_Showing = false; // the switches are being set from the managers
    Sequence m_Sequence;
    Subscription m_Click, m_Sound, m_Vibration;
};

} // namespace mq
