#pragma once
#include "engine/library/ref_codec.h"
#include "engine/scene/component.h"
#include "game/cinema/shipping/shipping_truck.h"
#include "game/presentation/indicators/canvas_connection.h"

namespace mq {

// The count panel over a docked truck: the interface's one cargo panel follows this truck's
// point from its arrival and shows "boxes / load" while it still has room; a full or departed
// truck hides it.
class ShippingTruckStorageUIController : public Component, public ICanvasConnection {
    MQ_COMPONENT(ShippingTruckStorageUIController)
public:
    Ref<Node> _textConnectPoint;
    Ref<ItemStack> _itemStack;
    Ref<ShippingTruck> _shippingTruck;
    static void Describe(Fields<ShippingTruckStorageUIController>& f) {
        f.Add("_textConnectPoint", &ShippingTruckStorageUIController::_textConnectPoint)
            .Add("_itemStack", &ShippingTruckStorageUIController::_itemStack)
            .Add("_shippingTruck", &ShippingTruckStorageUIController::_shippingTruck);
    }

    glm::vec3 ConnectedPoint() const override;
    bool IsConnected() const { return static_cast<bool>(m_CargoChanged); }

    void Connect();
    void OnInventoryChanged();
    void Disconnect();

    void OnCreate() override;

private:
    FilledCanvasConnection* Panel() const;

    Subscription m_Arrive, m_Leave, m_Gone, m_CargoChanged;
};

// The "MAX" marker of a pile: one of the interface's storage-full markers floats over the pile
// exactly while it is full.
class StorageMaxVisualController : public Component, public ICanvasConnection {
    MQ_COMPONENT(StorageMaxVisualController)
public:
    Ref<ItemStack> _itemStack;
    static void Describe(Fields<StorageMaxVisualController>& f) {
        f.Add("_itemStack", &StorageMaxVisualController::_itemStack);
    }

    glm::vec3 ConnectedPoint() const override;
    CanvasConnection* Indicator() const { return m_Indicator.Get(); }

    void OnInventoryChanged();

    void OnStart() override;
    void OnDisable() override;
    void OnEnable() override;

private:
    void Listen();

    Ref<CanvasConnection> m_Indicator;
    Subscription m_Changed;
};

} // namespace mq
