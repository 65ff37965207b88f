/*
 * Keeps two interface elements in step with item stacks through change events: the cargo panel of
 * a docked truck and the full marker of a pile. The truck's controller claims the panel on arrival
 * and afterwards changes it only while the panel's Connection is still itself. The marker is
 * obtained in OnStart and kept, while its stack subscription is dropped on disable and renewed on
 * enable.
 */
#include "game/cinema/shipping/shipping_truck_storage_ui_controller.h"

#include "game/presentation/ui/ui_manager.h"

namespace mq {

MQ_REGISTER_COMPONENT(ShippingTruckStorageUIController);
MQ_REGISTER_COMPONENT(StorageMaxVisualController);

glm::vec3 ShippingTruckStorageUIController::ConnectedPoint() const {
    const Node& point = _textConnectPoint ? *_textConnectPoint : GetNode();
    return point.GetTransform().Position();
}

FilledCanvasConnection* ShippingTruckStorageUIController::Panel() const {
    UIManager* ui = UIManager::Instance();
    return ui ? ui->ShippingTruckStorageVisual.Get() : nullptr;
}

void ShippingTruckStorageUIController::OnCreate() {
    if (!_shippingTruck) return;
    m_Arrive = _shippingTruck->onArrive.Subscribe([this] { Connect(); });
    m_Leave = _shippingTruck->onTruckLeave.Subscribe([this] { Disconnect(); });
    // The truck drops its leave listeners whenever it is spawned; driving off always comes.
    m_Gone = _shippingTruck->onDeSpawn.Subscribe([this] { Disconnect(); });
}

void ShippingTruckStorageUIController::Connect() {
    FilledCanvasConnection* panel = Panel();
    if (!panel || !_itemStack) return;
    panel->Connect(*this);
    m_CargoChanged = _itemStack->onStackChange.Subscribe([this] { OnInventoryChanged(); });
    // A truck restored with boxes on board shows them, not an empty count.
    OnInventoryChanged();
}

void ShippingTruckStorageUIController::OnInventoryChanged() {
    FilledCanvasConnection* panel = Panel();
    if (!panel || !_itemStack || panel->Connection() != this) return;
    const int limit = _itemStack->StackLimit.Value();
    const bool room = _itemStack->HasSpace();
    // With 3 boxes of 5 the panel is shown with 3 and 5; at 5 of 5 it gets 0 and 5 and is hidden.
    panel->Fill(room ? _itemStack->ItemCount() : 0, limit);
    panel->GetNode().SetActive(room);
}

// Both leave events lead here, so it can run several times a trip. The Connection test keeps a
// late call from hiding a panel that another truck has claimed.
void ShippingTruckStorageUIController::Disconnect() {
    m_CargoChanged = {};
    FilledCanvasConnection* panel = Panel();
    if (!panel || panel->Connection() != this) return;
    panel->GetNode().SetActive(false);
    panel->Disconnect();
}

glm::vec3 StorageMaxVisualController::ConnectedPoint() const {
    return _itemStack ? _itemStack->stackUpPosition() : GetTransform().Position();
}

void StorageMaxVisualController::Listen() {
    if (_itemStack && !m_Changed)
        m_Changed = _itemStack->onStackChange.Subscribe([this] { OnInventoryChanged(); });
}

void StorageMaxVisualController::OnStart() {
    if (UIManager* ui = UIManager::Instance()) m_Indicator = ui->SetStorageMaxIndicator(*this);
    Listen();
    OnInventoryChanged();
}

void StorageMaxVisualController::OnEnable() {
    // Before OnStart there is no marker to update. Later enables refresh at once, since the stack
    // may have changed while nothing was listening.
    if (m_Indicator) {
        Listen();
        OnInventoryChanged();
    }
}

void StorageMaxVisualController::OnDisable() {
    m_Changed = {};
}

void StorageMaxVisualController::OnInventoryChanged() {
    if (CanvasConnection* marker = m_Indicator.Get())
        marker->GetNode().SetActive(_itemStack && !_itemStack->HasSpace());
}

} // namespace mq
