/*
 * Drives a small panel from three independent sources: a routine rewrites the counter once a
 * second, an endless yoyo tween fills and empties the bar, and button clicks repaint the target
 * and emit particles. Each reference is optional, and an unset one just drops its part.
 */
#include "game/presentation/demo/demo_panel.h"

#include <string>

#include "engine/scene/scene.h"
#include "engine/tween/tween_system.h"

namespace mq {

MQ_REGISTER_COMPONENT(DemoPanel);

void DemoPanel::OnStart() {
    if (button) m_Click = button->onClick.Subscribe([this] { OnClick(); });
    if (UiImage* bar = fillBar.Get()) {
        // The tween's callbacks hold a Ref and test it on each call, so they do nothing once the
        // image is gone.
        Ref<UiImage> ref = bar;
        GetScene()
            ->Service<TweenSystem>()
            .Value<float>(
                bar, [ref] { return ref ? ref->FillAmount() : 0.0f; },
                [ref](float v) {
                    if (ref) ref->SetFillAmount(v);
                },
                1.0f, 2.5f)
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopMode::Yoyo);
    }
    StartRoutine(CountLoop());
}

Routine DemoPanel::CountLoop() {
    int seconds = 0;
    while (true) {
        if (counter) counter->SetText("Open for " + std::to_string(seconds) + " s");
        co_await WaitSeconds{1};
        ++seconds;
    }
}

void DemoPanel::OnClick() {
    ++m_Clicks;
    // The count has already gone up, so with three paints the clicks show paints 1, 2, 0 and so
    // on.
    if (paintTarget && !paints.empty())
        paintTarget->OwnMaterial().colour = paints[static_cast<size_t>(m_Clicks) % paints.size()];
    if (burst) burst->Emit(24);
}

} // namespace mq
