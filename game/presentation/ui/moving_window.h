#pragma once
#include <glm/glm.hpp>

#include "engine/library/ref_codec.h"
#include "engine/scene/component.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace mq {

class UiRect;

// A panel that slides between two places on its canvas: in at `openPosition`, out of sight at
// `closePosition` (anchored positions of its node's UiRect). A window stopped half-way goes on
// from where it is, in the share of `motionTime` that is left of the way, so one reversed
// half-way through its opening closes in half the time. It is hidden while it is shut.
class MovingWindow : public Component {
public:
    glm::vec2 closePosition{0, -600};
    glm::vec2 openPosition{0, 0};
    float motionTime = 0.5f;
    Ease motionEase = Ease::Linear;

    template <class Self>
    static void DescribeWindow(Fields<Self>& f) {
        f.Add("closePosition", &MovingWindow::closePosition)
            .Add("openPosition", &MovingWindow::openPosition)
            .Add("motionTime", &MovingWindow::motionTime)
            .Add("motionEase", &MovingWindow::motionEase);
    }

    // Shows the window and slides it in; nothing when it is open already.
    void Open();
    // Slides it out and hides it when it is there, or at once; nothing when it is shut.
    void Close(bool instant);
    // Open or shut at once, shown or hidden to match, without OnOpen or OnClose.
    void SetDefault(bool open);

    bool IsOpen() const { return m_IsOpen; }
    // Sliding in or out now.
    bool IsMoving() const { return m_Motion.IsActive(); }
    glm::vec2 Position() const;

    void OnCreate() override;
    void OnDestroy() override { m_Motion.Kill(); }

protected:
    virtual void OnOpen() {}
    virtual void OnClose() {}

private:
    // Seconds left for the way from where the window is to `to`.
    float TimeTo(glm::vec2 to) const;
    void MoveTo(glm::vec2 to, bool hideAtEnd);
    void SetPosition(glm::vec2 p);
    UiRect* Rect() const;

    mutable Ref<UiRect> m_Rect;
    bool m_IsOpen = false;
    Tween m_Motion;
};

} // namespace mq
