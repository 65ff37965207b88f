#pragma once
#include <map>
#include <vector>

#include "engine/library/ref_codec.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_text.h"
#include "game/core/singleton.h"
#include "game/presentation/indicators/canvas_connection.h"
#include "game/presentation/ui/moving_window.h"

namespace mq {

class TransformPointer;

// The owner of the level's windows and of the interface objects other parts of the game reach
// through it: the parent of the markers that follow things in the level, the tutorial's hint
// line and pointer, the projector's empty-disc pointer, the player's full-load marker and the
// truck's cargo panel. The markers and pointers are filled in by their owners when they are
// made; any of them may be missing, so readers check before use.
class UIManager : public Singleton<UIManager> {
    MQ_COMPONENT(UIManager)
public:
    std::vector<Ref<MovingWindow>> windows;
    Ref<Node> VisualParent;                // screen-space parent of markers that follow things in the level
    Ref<UiText> TutorialHint;              // its parent is shown and hidden by the tutorial
    Ref<Canvas> MainScaler;                // the canvas whose scale the pointers read
    Ref<CanvasConnection> PlayerMaxVisual; // over the player carrying its most
    Ref<FilledCanvasConnection> ShippingTruckStorageVisual;  // the truck's cargo count
    std::vector<Ref<CanvasConnection>> maxStorageIndicators; // free storage-full markers
    static void Describe(Fields<UIManager>& f) {
        f.Add("windows", &UIManager::windows)
            .Add("VisualParent", &UIManager::VisualParent)
            .Add("TutorialHint", &UIManager::TutorialHint)
            .Add("MainScaler", &UIManager::MainScaler)
            .Add("PlayerMaxVisual", &UIManager::PlayerMaxVisual)
            .Add("ShippingTruckStorageVisual", &UIManager::ShippingTruckStorageVisual)
            .Add("maxStorageIndicators", &UIManager::maxStorageIndicators);
    }

    // Set by their owners as they are made.
    Ref<TransformPointer> TutorialPointer;
    Ref<TransformPointer> noMoreDiskPointer;

    // The canvas on its own node scales the pointers unless another is named.
    void OnCreate() override;
    // Every window closed and hidden from the first frame until opened.
    void OnStart() override;

    // Opens every window of kind T, in order, and with `closeOthers` slides every other one
    // out. The last T opened, or null when there is none.
    template <class T>
    T* OpenWindow(bool closeOthers) {
        T* last = nullptr;
        for (const Ref<MovingWindow>& ref : windows) {
            MovingWindow* window = ref.Get();
            if (!window) continue;
            if (T* wanted = dynamic_cast<T*>(window)) {
                wanted->Open();
                last = wanted;
            } else if (closeOthers) {
                window->Close(false);
            }
        }
        return last;
    }
    // Closes the first window of kind T, if any.
    template <class T>
    void CloseWindow(bool instant) {
        if (T* window = GetWindow<T>()) window->Close(instant);
    }
    // The first window of kind T, or null.
    template <class T>
    T* GetWindow() const {
        for (const Ref<MovingWindow>& ref : windows)
            if (T* window = dynamic_cast<T*>(ref.Get())) return window;
        return nullptr;
    }
    void CloseAllWindows();

    // Hands the first free storage-full marker to `owner` and connects it; null, with an error,
    // when none is left. Asking again for the same owner gives its marker again.
    CanvasConnection* SetStorageMaxIndicator(ICanvasConnection& owner);
    std::map<const ICanvasConnection*, Ref<CanvasConnection>> connectedMaxStorageIndicators;
    // The open window, if one is; the first in order when several are.
    MovingWindow* OpenedWindow() const;
};

} // namespace mq
