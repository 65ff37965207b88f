/*
 * Opens and closes the settings panel and passes its two switches on to the sound and haptic
 * managers. A click or key flips the open flag and starts a tween sequence, of which one at most
 * is kept. A switch raises its event, whose handler brings the manager into line, plays the click
 * and saves. ShowManagers runs the other way, from managers to switches, with m_Showing set so
 * that the handlers ignore the events it causes.
 */
#include "game/presentation/settings/settings_button.h"

#include "engine/input/input_state.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_rect.h"
#include "game/core/pool/object_pool.h"
#include "game/level/game.h"
#include "game/level/game_manager.h"
#include "game/presentation/settings/custom_toggle.h"
#include "game/presentation/sound/haptic_manager.h"
#include "game/presentation/sound/sound_manager.h"

namespace mq {

MQ_REGISTER_COMPONENT(SettingsButton);

namespace {
constexpr float GEAR_PUNCH_TIME = 0.3f;
constexpr float WIDTH_TIME = 0.2f;
constexpr float TOGGLE_SCALE_TIME = 0.125f;
// Also the delay before the first switch: they start to grow at 0.1, 0.2, 0.3 seconds and so on.
constexpr float TOGGLE_STAGGER = 0.1f;
constexpr glm::vec3 GEAR_PUNCH{0, 0, 180};
} // namespace

void SettingsButton::OnEnable() {
    if (!m_Button) m_Button = GetComponent<UiButton>();
    if (UiButton* button = m_Button.Get()) m_Click = button->onClick.Subscribe([this] { toggleSettings(); });
    if (CustomToggle* sound = audioToggle.Get())
        m_Sound = sound->OnToggleValueChanged.Subscribe([this](bool on) { OnSound(on); });
    if (CustomToggle* vibration = vibrationToggle.Get())
        m_Vibration = vibration->OnToggleValueChanged.Subscribe([this](bool on) { OnVibration(on); });
    // Each enabling starts from a closed panel without animation, whatever state it was in when it
    // was disabled.
    m_IsSettingsOpen = false;
    closeSettings(false);
}

void SettingsButton::OnDisable() {
    m_Click.Reset();
    m_Sound.Reset();
    m_Vibration.Reset();
}

// The first frame comes after the saved game has set the managers.
void SettingsButton::OnStart() {
    ShowManagers();
}

void SettingsButton::OnTick(float) {
    const InputState& input = GetScene()->Service<InputState>();
    // Handled before the switch keys, so O and M pressed in the same frame on a closed panel open
    // it and flip the sound, while on an open one they just close it.
    if (input.WasKeyPressed(Key::O) || input.WasPadButtonPressed(PadButton::Back)) toggleSettings();
    if (!m_IsSettingsOpen) return;
    if (input.WasKeyPressed(Key::M) || input.WasPadButtonPressed(PadButton::West))
        if (CustomToggle* sound = audioToggle.Get()) sound->OnButtonClick();
    if (input.WasKeyPressed(Key::V) || input.WasPadButtonPressed(PadButton::North))
        if (CustomToggle* vibration = vibrationToggle.Get()) vibration->OnButtonClick();
}

void SettingsButton::toggleSettings() {
    bool wasOpen = m_IsSettingsOpen;
    m_IsSettingsOpen = !m_IsSettingsOpen;
    if (wasOpen)
        closeSettings(true);
    else
        openSettings(true);
}

void SettingsButton::OnLevelRestarted() {
    if (!m_IsSettingsOpen) return;
    m_IsSettingsOpen = false;
    closeSettings(true);
}

void SettingsButton::SetWidth(float width) {
    if (UiRect* rect = m_ThisTransform.Get()) rect->SetRectSize({width, rect->RectSize().y});
}

void SettingsButton::openSettings(bool i_DoAnimation) {
    // Stops a close that is still under way, which would otherwise work against the new tweens on
    // the same width and scales.
    m_Sequence.Kill();
    // Done before the switches appear, so they come up showing the managers' current state.
    ShowManagers();
    // Without a scene there is no tween system, and the panel jumps straight to its end state.
    TweenSystem* tweens = GetScene() ? &GetScene()->Service<TweenSystem>() : nullptr;
    const bool animate = i_DoAnimation && tweens;
    if (animate) {
        m_Sequence = tweens->CreateSequence(this);
        if (Node* gear = m_GearImageTransform.Get())
            m_Sequence.Insert(0, tweens->PunchRotation(*gear, GEAR_PUNCH, GEAR_PUNCH_TIME, 10, 1));
        // The width starts from its present value, so reopening a half-closed panel continues from
        // where it stands.
        if (UiRect* rect = m_ThisTransform.Get())
            m_Sequence.Insert(0, tweens->Value<float>(
                                     rect, [rect] { return rect->RectSize().x; },
                                     [this](float w) { SetWidth(w); }, m_OpenHeight, WIDTH_TIME));
    } else {
        SetWidth(m_OpenHeight);
    }
    for (size_t i = 0; i < m_ToggleButtons.size(); ++i) {
        Node* toggle = m_ToggleButtons[i].Get();
        if (!toggle) continue;
        toggle->SetActive(true);
        if (animate) {
            // Shrunk to nothing first, because the switch is already active and would show at full
            // size until its tween begins.
            toggle->GetTransform().SetLocalScale(0.0f);
            float at = static_cast<float>(i) * TOGGLE_STAGGER + TOGGLE_STAGGER;
            m_Sequence.Insert(at, tweens->Scale(*toggle, 1.0f, TOGGLE_SCALE_TIME).SetEase(Ease::OutBack));
        } else {
            toggle->GetTransform().SetLocalScale(1.0f);
        }
    }
}

void SettingsButton::closeSettings(bool i_DoAnimation) {
    m_Sequence.Kill();
    TweenSystem* tweens = GetScene() ? &GetScene()->Service<TweenSystem>() : nullptr;
    if (!i_DoAnimation || !tweens) {
        for (const Ref<Node>& ref : m_ToggleButtons)
            if (Node* toggle = ref.Get()) {
                toggle->GetTransform().SetLocalScale(0.0f);
                toggle->SetActive(false);
            }
        // The closed state keeps m_CloseHeight as a width, so the panel narrows to that and does
        // not vanish.
        SetWidth(m_CloseHeight);
        return;
    }
    m_Sequence = tweens->CreateSequence(this);
    if (Node* gear = m_GearImageTransform.Get())
        m_Sequence.Insert(0, tweens->PunchRotation(*gear, GEAR_PUNCH, GEAR_PUNCH_TIME, 10, 1));
    for (const Ref<Node>& ref : m_ToggleButtons)
        if (Node* toggle = ref.Get())
            m_Sequence.Insert(0, tweens->Scale(*toggle, 0.0f, TOGGLE_SCALE_TIME).SetEase(Ease::InBack));
    // Appended, so the panel narrows only after the inserted tweens: with a gear to punch, it
    // starts at 0.3 seconds and ends at 0.5.
    if (UiRect* rect = m_ThisTransform.Get())
        m_Sequence.Append(tweens->Value<float>(
            rect, [rect] { return rect->RectSize().x; }, [this](float w) { SetWidth(w); }, m_CloseHeight,
            WIDTH_TIME));
    // The switches stay active until the end, since switching them off earlier would hide their
    // shrinking.
    m_Sequence.OnComplete([this] {
        for (const Ref<Node>& ref : m_ToggleButtons)
            if (Node* toggle = ref.Get()) toggle->SetActive(false);
    });
}

void SettingsButton::ShowManagers() {
    // SetIsOn raises its event even for an unchanged value. Without this flag, opening the panel
    // would play the click and save the game.
    m_Showing = true;
    if (const SoundManager* sound = SoundManager::Instance(); sound && audioToggle)
        audioToggle->SetIsOn(sound->soundIsOn);
    if (const HapticManager* haptic = HapticManager::Instance(); haptic && vibrationToggle)
        vibrationToggle->SetIsOn(haptic->hapticIsOn);
    m_Showing = false;
}

void SettingsButton::OnSound(bool on) {
    if (m_Showing) return;
    SoundManager* sound = SoundManager::Instance();
    if (!sound) return;
    // ToggleSound flips and does not set, so it is called only when the manager disagrees with the
    // switch.
    if (sound->soundIsOn != on) sound->ToggleSound();
    // Comes after the flip, so switching sound on is heard and switching it off is silent.
    sound->PlayButtonSound();
    Save();
}

void SettingsButton::OnVibration(bool on) {
    if (m_Showing) return;
    HapticManager* haptic = HapticManager::Instance();
    if (!haptic) return;
    if (haptic->hapticIsOn != on) haptic->ToggleHaptic();
    // Heard only while sound is on, as Play checks that itself.
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayButtonSound();
    Save();
}

void SettingsButton::Save() {
    if (GameManager* game = GetScene()->FindObjectOfType<GameManager>()) game->Save();
}

} // namespace mq
