/*
 * Looks the layer up through the UIManager on each call and keeps nothing, so callers must check
 * each result for null.
 */
#include "game/characters/marker_layer.h"

#include "engine/core/log.h"
#include "game/presentation/ui/ui_manager.h"

namespace mq {

Node* MarkerLayer() {
    UIManager* ui = UIManager::Instance();
    if (!ui) return nullptr;
    Node* layer = ui->VisualParent.Get();
    if (!layer)
        Log::Error("UIManager {} has no VisualParent for the markers over characters", ui->GetNode().Name());
    return layer;
}

} // namespace mq
