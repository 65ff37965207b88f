/*
 * Slides a window's UiRect between its two places and keeps its node shown or hidden to match.
 * Open and Close check m_IsOpen, then pass the target to MoveTo, which either jumps there or
 * starts a tween held in m_Motion. m_IsOpen tells where the window is heading, so it changes when
 * a slide starts, not when it ends.
 */
#include "game/presentation/ui/moving_window.h"

#include "engine/core/log.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_rect.h"

namespace mq {

void MovingWindow::OnCreate() {
    if (!Rect()) Log::Error("Window {} has no UiRect; it cannot slide", GetNode().Name());
    // Written as a negation so that NaN is caught as well as negative times.
    if (!(motionTime >= 0)) {
        Log::Error("Window {} has motionTime {}; it moves at once", GetNode().Name(), motionTime);
        motionTime = 0;
    }
}

UiRect* MovingWindow::Rect() const {
    if (!m_Rect) m_Rect = GetComponent<UiRect>();
    return m_Rect.Get();
}

glm::vec2 MovingWindow::Position() const {
    UiRect* rect = Rect();
    return rect ? rect->AnchoredPosition() : openPosition;
}

void MovingWindow::SetPosition(glm::vec2 p) {
    if (UiRect* rect = Rect()) rect->SetAnchoredPosition(p);
}

// With the default places and 0.5 s, a window at y = -150 has 450 of 600 units left to close, so
// it takes 0.375 s. When both places coincide the answer is 0, which avoids dividing by zero and
// makes MoveTo jump.
float MovingWindow::TimeTo(glm::vec2 to) const {
    float way = glm::distance(closePosition, openPosition);
    if (way <= 0) return 0;
    return motionTime * glm::distance(Position(), to) / way;
}

void MovingWindow::MoveTo(glm::vec2 to, bool hideAtEnd) {
    // The old motion has to end first, or two tweens would write the position at once.
    m_Motion.Kill();
    float time = TimeTo(to);
    if (time <= 0 || !GetScene()) {
        SetPosition(to);
        if (hideAtEnd) GetNode().SetActive(false);
        return;
    }
    TweenSystem& tweens = GetScene()->Service<TweenSystem>();
    m_Motion = tweens.Value<glm::vec2>(
        &GetNode(), [this] { return Position(); }, [this](glm::vec2 p) { SetPosition(p); }, to, time);
    m_Motion.SetEase(motionEase);
    // Hiding waits for the end of the slide, since the window has to stay visible on its way out.
    if (hideAtEnd) m_Motion.OnComplete([this] { GetNode().SetActive(false); });
}

void MovingWindow::Open() {
    if (m_IsOpen) return;
    GetNode().SetActive(true);
    MoveTo(openPosition, false);
    m_IsOpen = true;
    OnOpen();
}

void MovingWindow::Close(bool instant) {
    if (!m_IsOpen) return;
    if (instant) {
        m_Motion.Kill();
        SetPosition(closePosition);
        GetNode().SetActive(false);
    } else {
        MoveTo(closePosition, true);
    }
    m_IsOpen = false;
    OnClose();
}

void MovingWindow::SetDefault(bool open) {
    m_Motion.Kill();
    m_IsOpen = open;
    SetPosition(open ? openPosition : closePosition);
    GetNode().SetActive(open);
}

} // namespace mq
