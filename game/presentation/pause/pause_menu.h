#pragma once
#include "engine/scene/component.h"
#include "engine/scene/event.h"

namespace mq {

class UiButton;
class UiImage;
class UiText;

// The pause panel. Escape on the keyboard or Start on a gamepad pauses the game and shows a
// small panel over it: resume, sound, vibration and quit. A pause stops game time and counts as
// the application pausing, so progress is saved; the sound and vibration switches are the
// managers' own, which the level root's record keeps, and a switch saves at once. Quit raises
// onQuit for the window to end the run, which saves as closing the window does. The panel's
// interface is built under the menu's node when it is created.
class PauseMenu : public Component {
    MQ_COMPONENT(PauseMenu)
public:
    static void Describe(Fields<PauseMenu>&) {}

    Event<> onQuit;

    bool IsPaused() const { return m_Paused; }
    void Pause();
    void Resume();

    UiButton* ResumeButton() const { return m_Resume.Get(); }
    UiButton* SoundButton() const { return m_Sound.Get(); }
    UiButton* VibrationButton() const { return m_Vibration.Get(); }
    UiButton* QuitButton() const { return m_Quit.Get(); }
    // "Sound: on" and so on, as the panel shows them.
    std::string SoundLabel() const;
    std::string VibrationLabel() const;

    void OnCreate() override;
    void OnTick(float) override;

private:
    UiButton* AddButton(Node& panel, const char* name, float y, glm::vec4 colour);
    void ToggleSound();
    void ToggleVibration();
    void ShowSettings();
    void SaveSettings();

    Ref<Node> m_Canvas;
    Ref<UiButton> m_Resume, m_Sound, m_Vibration, m_Quit;
    Ref<UiImage> m_SoundIcon, m_VibrationIcon;
    Ref<UiText> m_SoundText, m_VibrationText;
    float m_TimeScale = 1; // the game's time scale before the pause
    bool m_Paused = false;
};

} // namespace mq
