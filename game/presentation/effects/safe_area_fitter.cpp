/*
 * Once, at start, the canvas's safe area is turned from screen pixels into canvas units and given
 * to the element as its size and middle point.
 */
#include "game/presentation/effects/safe_area_fitter.h"

#include "engine/core/log.h"

namespace mq {

MQ_REGISTER_COMPONENT(SafeAreaFitter);

void SafeAreaFitter::OnStart() {
    const Node* parent = GetNode().Parent();
    m_ParentCanvas = parent ? parent->GetComponentInParent<Canvas>() : nullptr;
    if (!m_ParentCanvas) {
        Log::Warning("SafeAreaFitter {}: there is no canvas above it", GetNode().Name());
        return;
    }
    m_ThisRect = GetComponent<UiRect>();
    if (!m_ThisRect) m_ThisRect = GetNode().AddComponent<UiRect>();
    m_SafeArea = m_ParentCanvas->SafeArea();
    const float scale = m_ParentCanvas->ScaleFactor();
    if (scale <= 0) return;
    m_ThisRect->SetAnchors(glm::vec2(0), glm::vec2(0));
    m_ThisRect->SetSize(m_SafeArea.size / scale);
    // At scale 2, a safe area from (0, 100) sized (1000, 2000) gives a size of (500, 1000) and a
    // middle of (250, 550).
    m_ThisRect->SetAnchoredPosition((m_SafeArea.min + m_SafeArea.size * 0.5f) / scale);
}

} // namespace mq
