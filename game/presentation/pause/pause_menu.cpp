/*
 * Builds the pause screen in code once, keeps it switched off, and shows it while the scene's
 * clock is held at 0. Escape or the pad's Start button flips between Pause and Resume, which share
 * m_Paused and the saved time scale and so must take turns. The sound and vibration buttons act on
 * managers looked up in the scene at each press, then pass through SaveSettings to redraw the
 * labels and save the game. Quitting is only announced through onQuit, for a listener to carry
 * out.
 */
#include "game/presentation/pause/pause_menu.h"

#include "engine/input/input_state.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/core/game.h"
#include "game/core/game_manager.h"
#include "game/core/pool/object_pool.h"
#include "game/presentation/sound/haptic_manager.h"
#include "game/presentation/sound/sound_manager.h"

namespace mq {

MQ_REGISTER_COMPONENT(PauseMenu);

namespace {
// Above every interface of the levels.
constexpr int SORT_ORDER = 1000;
constexpr glm::vec4 BUTTON_COLOUR{0.2f, 0.24f, 0.33f, 1};
constexpr glm::vec4 RESUME_COLOUR{0.18f, 0.55f, 0.34f, 1};
constexpr glm::vec4 QUIT_COLOUR{0.75f, 0.27f, 0.2f, 1};

UiRect* AddRect(Node& parent, const char* name, glm::vec2 at, glm::vec2 size) {
    UiRect* r = parent.CreateChild(name)->AddComponent<UiRect>();
    r->SetSize(size);
    r->SetAnchoredPosition(at);
    return r;
}

// A rectangle covering its parent.
UiRect* AddCover(Node& parent, const char* name) {
    // The size counts on top of the span between the anchors, so zero with the anchors at opposite
    // corners matches the parent exactly.
    UiRect* r = AddRect(parent, name, {0, 0}, {0, 0});
    r->SetAnchors({0, 0}, {1, 1});
    return r;
}

UiText* AddText(Node& parent, const std::string& text, float size) {
    UiText* t = AddCover(parent, "Label")->GetNode().AddComponent<UiText>();
    t->SetText(text);
    t->fontSize = size;
    t->wrap = false;
    return t;
}

UiImage* AddImage(Node& node, UiIcon icon, glm::vec4 colour) {
    UiImage* image = node.AddComponent<UiImage>();
    image->icon = icon;
    image->colour = colour;
    return image;
}
} // namespace

void PauseMenu::OnCreate() {
    Node* canvasNode = GetNode().CreateChild("PauseCanvas");
    Canvas* canvas = canvasNode->AddComponent<Canvas>();
    canvas->referenceResolution = {1280, 720};
    canvas->sortOrder = SORT_ORDER;
    m_Canvas = canvasNode;

    // A dim cover over the level that takes every press, so none reaches the joystick.
    AddImage(AddCover(*canvasNode, "Dim")->GetNode(), UiIcon::Rectangle, {0, 0, 0, 0.55f})->catchesPointer =
        true;
    Node& panel = AddRect(*canvasNode, "Panel", {0, 0}, {440, 420})->GetNode();
    AddImage(panel, UiIcon::RoundedRectangle, {0.11f, 0.12f, 0.16f, 0.96f})->catchesPointer = true;
    Node& title = AddRect(panel, "Title", {0, 160}, {400, 60})->GetNode();
    AddText(title, "Paused", 44)->bold = true;

    // Buttons are 64 high and 80 apart, which leaves gaps of 16; the lowest ends at -192, inside
    // the panel's lower edge at -210.
    m_Resume = AddButton(panel, "Resume", 80, RESUME_COLOUR);
    m_Sound = AddButton(panel, "Sound", 0, BUTTON_COLOUR);
    m_Vibration = AddButton(panel, "Vibration", -80, BUTTON_COLOUR);
    m_Quit = AddButton(panel, "Quit", -160, QUIT_COLOUR);
    AddText(m_Resume->GetNode(), "Resume", 30);
    AddText(m_Quit->GetNode(), "Save and quit", 30);
    // The two settings buttons share one layout, and the pointers let the loop fill the icon and
    // text members that ShowSettings updates later. Their text starts empty because Pause calls
    // ShowSettings before the canvas appears.
    for (auto [button, icon, image, text] :
         {std::tuple{m_Sound.Get(), UiIcon::SoundOn, &m_SoundIcon, &m_SoundText},
          std::tuple{m_Vibration.Get(), UiIcon::Vibration, &m_VibrationIcon, &m_VibrationText}}) {
        UiRect* iconRect = AddRect(button->GetNode(), "Icon", {16, 0}, {40, 40});
        // Anchors and pivot both sit at the middle of the left edge, so the icon begins 16 units
        // in from the button's side.
        iconRect->SetAnchors({0, 0.5f}, {0, 0.5f});
        iconRect->SetPivot({0, 0.5f});
        *image = AddImage(iconRect->GetNode(), icon, {1, 1, 1, 1});
        *text = AddText(button->GetNode(), "", 30);
    }

    m_Resume->onClick.Subscribe([this] { Resume(); });
    m_Sound->onClick.Subscribe([this] { ToggleSound(); });
    m_Vibration->onClick.Subscribe([this] { ToggleVibration(); });
    m_Quit->onClick.Subscribe([this] { onQuit.Raise(); });
    // Hidden only after everything under it is built; Pause switches it on.
    canvasNode->SetActive(false);
}

UiButton* PauseMenu::AddButton(Node& panel, const char* name, float y, glm::vec4 colour) {
    Node& node = AddRect(panel, name, {0, y}, {360, 64})->GetNode();
    AddImage(node, UiIcon::RoundedRectangle, colour);
    return node.AddComponent<UiButton>();
}

void PauseMenu::OnTick(float) {
    const InputState& input = GetScene()->Service<InputState>();
    if (input.WasKeyPressed(Key::Escape) || input.WasPadButtonPressed(PadButton::Start)) {
        if (m_Paused)
            Resume();
        else
            Pause();
    }
}

void PauseMenu::Pause() {
    // A second call would save the stopped clock's 0 as the scale to go back to, and Resume would
    // then leave the level frozen.
    if (m_Paused) return;
    m_Paused = true;
    Scene& scene = *GetScene();
    // Saved and not assumed to be 1, so a level running at half speed goes on at half speed after
    // the pause.
    m_TimeScale = scene.GetClock().timeScale;
    scene.GetClock().timeScale = 0;
    // Read afresh at each pause, as the settings may have changed, or a manager come or gone,
    // since the last one.
    ShowSettings();
    if (m_Canvas) m_Canvas->SetActive(true);
    scene.SetPaused(true);
}

void PauseMenu::Resume() {
    if (!m_Paused) return;
    m_Paused = false;
    Scene& scene = *GetScene();
    scene.GetClock().timeScale = m_TimeScale;
    if (m_Canvas) m_Canvas->SetActive(false);
    scene.SetPaused(false);
}

std::string PauseMenu::SoundLabel() const {
    const SoundManager* sound = GetScene() ? GetScene()->FindObjectOfType<SoundManager>() : nullptr;
    // No scene and no manager both read as "none", which keeps a missing manager apart from one
    // that is switched off.
    return !sound ? "Sound: none" : sound->soundIsOn ? "Sound: on" : "Sound: off";
}

std::string PauseMenu::VibrationLabel() const {
    const HapticManager* haptic = GetScene() ? GetScene()->FindObjectOfType<HapticManager>() : nullptr;
    return !haptic ? "Vibration: none" : haptic->hapticIsOn ? "Vibration: on" : "Vibration: off";
}

void PauseMenu::ShowSettings() {
    Scene& scene = *GetScene();
    const SoundManager* sound = scene.FindObjectOfType<SoundManager>();
    const HapticManager* haptic = scene.FindObjectOfType<HapticManager>();
    if (m_SoundText) m_SoundText->SetText(SoundLabel());
    if (m_VibrationText) m_VibrationText->SetText(VibrationLabel());
    // A missing manager gets the same icon as a setting that is off; the label and the disabled
    // button tell the two apart.
    if (m_SoundIcon) m_SoundIcon->icon = sound && sound->soundIsOn ? UiIcon::SoundOn : UiIcon::SoundOff;
    if (m_VibrationIcon)
        m_VibrationIcon->icon = haptic && haptic->hapticIsOn ? UiIcon::Vibration : UiIcon::VibrationOff;
    if (m_Sound) m_Sound->SetInteractable(sound != nullptr);
    if (m_Vibration) m_Vibration->SetInteractable(haptic != nullptr);
}

void PauseMenu::ToggleSound() {
    // The toggle has to come before SaveSettings, which redraws from the manager's new state and
    // then saves.
    if (SoundManager* sound = GetScene()->FindObjectOfType<SoundManager>()) sound->ToggleSound();
    SaveSettings();
}

void PauseMenu::ToggleVibration() {
    if (HapticManager* haptic = GetScene()->FindObjectOfType<HapticManager>()) haptic->ToggleHaptic();
    SaveSettings();
}

void PauseMenu::SaveSettings() {
    ShowSettings();
    // Without a GameManager in the scene nothing is saved here, but the labels and icons still
    // follow the change.
    if (GameManager* game = GetScene()->FindObjectOfType<GameManager>()) game->Save();
}

} // namespace mq
