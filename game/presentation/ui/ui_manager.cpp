#include "game/presentation/ui/ui_manager.h"

#include "engine/ui/canvas.h"
#include "engine/ui/ui_text.h"

namespace mq {

MQ_REGISTER_COMPONENT(UIManager);

void UIManager::OnCreate() {
    if (!MainScaler) MainScaler = GetComponent<Canvas>();
}

void UIManager::OnStart() {
    for (const Ref<MovingWindow>& ref : windows)
        if (MovingWindow* window = ref.Get())
            window->SetDefault(false);
        else
            Log::Error("UIManager {} lists a window that is missing", GetNode().Name());
}

void UIManager::CloseAllWindows() {
    for (const Ref<MovingWindow>& ref : windows)
        if (MovingWindow* window = ref.Get()) window->Close(false);
}

MovingWindow* UIManager::OpenedWindow() const {
    for (const Ref<MovingWindow>& ref : windows)
        if (MovingWindow* window = ref.Get(); window && window->IsOpen()) return window;
    return nullptr;
}

} // namespace mq
