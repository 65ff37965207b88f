/*
 * Walks the level's window list to shut, close or find windows, and deals out storage-full markers
 * from a pool. A marker handed out leaves maxStorageIndicators and is remembered in
 * connectedMaxStorageIndicators under its owner's address. Missing windows are skipped throughout.
 */
#include "game/presentation/ui/ui_manager.h"

#include "engine/ui/canvas.h"
#include "engine/ui/ui_text.h"

namespace mq {

MQ_REGISTER_COMPONENT(UIManager);

void UIManager::OnCreate() {
    if (!MainScaler) MainScaler = GetComponent<Canvas>();
}

void UIManager::OnStart() {
    // SetDefault rather than Close: a window that counts as shut already would ignore Close and
    // might stay visible.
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

CanvasConnection* UIManager::SetStorageMaxIndicator(ICanvasConnection& owner) {
    // If the marker given earlier no longer exists, the search goes on and the owner gets a fresh
    // one from the pool.
    if (auto it = connectedMaxStorageIndicators.find(&owner); it != connectedMaxStorageIndicators.end())
        if (CanvasConnection* given = it->second.Get()) return given;
    while (!maxStorageIndicators.empty()) {
        CanvasConnection* marker = maxStorageIndicators.front().Get();
        // Erased before the null check, so a dead reference is dropped too and the loop is sure to
        // end.
        maxStorageIndicators.erase(maxStorageIndicators.begin());
        if (!marker) continue;
        connectedMaxStorageIndicators[&owner] = marker;
        marker->Connect(owner);
        return marker;
    }
    Log::Error("UIManager {} has no free storage-full marker left", GetNode().Name());
    return nullptr;
}

MovingWindow* UIManager::OpenedWindow() const {
    for (const Ref<MovingWindow>& ref : windows)
        if (MovingWindow* window = ref.Get(); window && window->IsOpen()) return window;
    return nullptr;
}

} // namespace mq
