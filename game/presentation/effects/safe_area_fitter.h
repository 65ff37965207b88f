#pragma once
#include "engine/scene/component.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_box.h"
#include "engine/ui/ui_rect.h"

namespace mq {

// Fits its element to the screen's safe area (clear of notches and rounded corners) on its
// first frame, so everything laid out inside it stays visible.
class SafeAreaFitter : public Component {
    MQ_COMPONENT(SafeAreaFitter)
public:
    static void Describe(Fields<SafeAreaFitter>&) {}

    void OnStart() override;

private:
    Ref<UiRect> m_ThisRect;
    Ref<Canvas> m_ParentCanvas;
    UiBox m_SafeArea; // screen pixels
};

} // namespace mq
