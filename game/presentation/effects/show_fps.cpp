#include "game/presentation/effects/show_fps.h"

#include <string>

#include "engine/core/log.h"
#include "engine/scene/scene.h"

namespace mq {

MQ_REGISTER_COMPONENT(ShowFPS);

void ShowFPS::OnStart() {
    if (!txt) txt = GetComponent<UiText>();
    if (!txt) {
        Log::Warning("ShowFPS {}: there is no label to write", GetNode().Name());
        return;
    }
    ShowBackdrop(false);
    StartRoutine(CountLoop());
}

void ShowFPS::ShowBackdrop(bool shown) {
    if (UiImage* box = backdrop.Get()) box->SetEnabled(shown);
}

Routine ShowFPS::CountLoop() {
    Scene& scene = *GetScene();
    // Count from within the routine step, whose clock is this frame's: a wait begun in the
    // first-frame step would be measured from the frame before.
    co_await WaitNextFrame{};
    while (true) {
        if (!scene.IsPlaying()) {
            co_await WaitNextFrame{};
            continue;
        }
        const int64_t start = scene.GetClock().frameCount;
        co_await WaitRealSeconds{1};
        frameCount = static_cast<int>(scene.GetClock().frameCount - start);
        if (txt) txt->SetText(std::to_string(frameCount) + " fps");
        ShowBackdrop(true);
    }
}

} // namespace mq
