#include "game/bot/auto_player.h"

#include "engine/input/input_state.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_world.h"
#include "engine/ui/ui_system.h"
#include "game/bot/bot_plan.h"
#include "game/level/game.h"
#include "game/presentation/camera/camera_manager.h"
#include "game/presentation/ui/upgrade_window.h"
#include "game/tutorial/tutorial.h"

namespace mq {
MQ_REGISTER_COMPONENT(AutoPlayer);

namespace {
constexpr float DRAG = 200;            // how far the thumb pushes the stick, pixels
constexpr float CORNER_REACHED = 0.25; // close enough to a path corner to head for the next
constexpr double REPATH_EVERY = 1.0;   // game seconds between fresh walks to the goal
constexpr double SETTLE = 0.5;         // standing in a zone this long before judging the stay
constexpr double WALK_MOST = 40;       // a goal not reached in this long is given up
constexpr double STUCK_AFTER = 4;      // no headway for this long: the goal is given up
constexpr double WINDOW_WAIT = 3;      // how long a staff room's window may take to open

glm::vec3 Flat(glm::vec3 v) {
    return {v.x, 0, v.z};
}

// The stick push that walks the player along `to` under the camera's current heading; the
// screen's y is up, so pushing the stick up walks the way the camera looks.
glm::vec2 StickToward(const CameraManager& rig, glm::vec3 to) {
    glm::vec3 right = Flat(rig.RotateDirection({1, 0, 0})), ahead = Flat(rig.RotateDirection({0, 0, 1}));
    if (glm::length(right) < 1e-4f || glm::length(ahead) < 1e-4f) return {to.x, to.z};
    return {glm::dot(to, glm::normalize(right)), glm::dot(to, glm::normalize(ahead))};
}
} // namespace

std::string AutoPlayer::Doing() const {
    if (!m_Goal) return "idle";
    return (m_InsideSince < 0 ? "walking: " : "at: ") + m_Goal->what;
}

glm::vec2 AutoPlayer::StickPress() const {
    // Low on the right, clear of the staff rooms' windows and the cash counter.
    return GetScene()->Service<UiSystem>().ScreenSize() * glm::vec2(0.86f, 0.33f);
}

void AutoPlayer::Release() {
    if (!m_Held) return;
    GetScene()->Service<InputState>().PointerUp(MOUSE_POINTER, StickPress());
    m_Held = false;
}

void AutoPlayer::Press(Key key) {
    GetScene()->Service<InputState>().SetKey(key, true);
    m_KeyDown = key;
}

void AutoPlayer::OnDisable() {
    Release();
    if (m_KeyDown) GetScene()->Service<InputState>().SetKey(*m_KeyDown, false);
    m_KeyDown.reset();
}

std::optional<BotGoal> AutoPlayer::Plan() {
    Game* game = Game::Instance();
    Player* player = game ? game->GetPlayer() : nullptr;
    if (!player) return std::nullopt;
    const Tutorial* tutorial = Tutorial::Instance();
    if (!tutorial || tutorial->IsComplete()) return BusinessGoal(*player, Spending::ANYTHING);
    if (std::optional<BotGoal> goal = TutorialGoal(*tutorial, *player)) return goal;
    return BusinessGoal(*player, SpendingFor(*tutorial));
}

void AutoPlayer::Walk(double now) {
    const Player* player = Game::Instance()->GetPlayer();
    const glm::vec3 at = player->GetTransform().Position();
    if (!m_Held || now - m_PathAt >= REPATH_EVERY) {
        m_Corners.clear();
        if (!GetScene()->Service<NavWorld>().Mesh()->FindPath(at, m_Goal->at, m_Corners) || m_Corners.empty())
            m_Corners = {m_Goal->at};
        m_Next = 0;
        m_PathAt = now;
    }
    glm::vec3 to = Flat(m_Corners[m_Next] - at);
    while (glm::length(to) < CORNER_REACHED && m_Next + 1 < m_Corners.size())
        to = Flat(m_Corners[++m_Next] - at);
    InputState& input = GetScene()->Service<InputState>();
    if (!m_Held) {
        input.PointerDown(MOUSE_POINTER, StickPress());
        m_Held = true;
    }
    const glm::vec2 drag = StickToward(*CameraManager::Instance(), to);
    if (glm::length(drag) > 1e-4f)
        input.PointerMove(MOUSE_POINTER, StickPress() + glm::normalize(drag) * DRAG);

    if (glm::distance(at, m_ProgressAt) > 0.5f) {
        m_ProgressAt = at;
        m_ProgressSince = now;
    }
}

// Moves the window's keyboard focus to the wanted button, then buys with Enter.
void AutoPlayer::UseWindow(const BotGoal& goal) {
    UpgradeWindow* window = goal.window;
    if (!window->IsOpen() || window->IsMoving()) return;
    for (size_t i = 0; i < window->m_Buttons.size(); ++i) {
        const UpgradeButton* button = window->m_Buttons[i].Get();
        if (!button || button->m_Amount != goal.upgrade) continue;
        Press(window->FocusedIndex() == static_cast<int>(i) ? Key::Enter : Key::Tab);
        return;
    }
}

void AutoPlayer::OnTick(float) {
    Scene& scene = *GetScene();
    const double now = scene.Time();
    m_Pacing.Watch(scene, now);
    if (m_KeyDown) {
        scene.Service<InputState>().SetKey(*m_KeyDown, false);
        m_KeyDown.reset();
        return;
    }
    Game* game = Game::Instance();
    const CameraManager* rig = CameraManager::Instance();
    if (!game || !game->GetPlayer() || !rig || !scene.Service<NavWorld>().Mesh()) return;
    // A press while a camera glide holds the stick is not taken: wait for the camera.
    if (rig->IsInputLocked()) {
        Release();
        return;
    }
    const bool tooLong =
        m_Goal && m_InsideSince < 0 && (now - m_GoalSince > WALK_MOST || now - m_ProgressSince > STUCK_AFTER);
    if (!m_Goal || tooLong) {
        m_Goal = Plan();
        m_GoalSince = m_ProgressSince = now;
        m_ProgressAt = game->GetPlayer()->GetTransform().Position();
        m_InsideSince = -1;
        m_PathAt = -1;
        if (!m_Goal) {
            Release();
            return;
        }
    }
    if (!m_Goal->inside()) {
        m_InsideSince = -1;
        Walk(now);
        return;
    }
    Release();
    if (m_InsideSince < 0) m_InsideSince = now;
    const double stayed = now - m_InsideSince;
    const bool worth = m_Goal->stay && m_Goal->stay() && stayed < m_Goal->most;
    if (m_Goal->window && worth) {
        if (m_Goal->window->IsOpen())
            UseWindow(*m_Goal);
        else if (stayed > WINDOW_WAIT)
            m_Goal.reset();
        return;
    }
    if (stayed >= SETTLE && !worth) m_Goal.reset();
}

} // namespace mq
