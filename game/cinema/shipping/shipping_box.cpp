/*
 * Runs the carton through a repeating cycle: Set pops it up and opens its flaps, the owner pushes
 * discs in, and CompleteBox closes, hides and empties it for the next Set. In this cycle m_IsOpen
 * flips when the flaps start to move, while m_ReadyToStack turns true only after they have
 * finished opening. The tween callbacks hold a Ref and check it, because the box may be gone when
 * they fire.
 */
#include "game/cinema/shipping/shipping_box.h"

#include "engine/tween/tween_system.h"

namespace mq {

MQ_REGISTER_COMPONENT(ShippingBox);

void ShippingBox::ShowBox(bool shown) {
    GetNode().SetActive(shown);
}

void ShippingBox::Set() {
    if (m_IsOpen) return;
    ShowBox(true);
    Transform& t = GetTransform();
    t.SetLocalScale(glm::vec3(0));
    Ref<ShippingBox> self = this;
    GetScene()
        ->Service<TweenSystem>()
        .Scale(GetNode(), 1.0f, POP_TIME)
        .SetEase(Ease::OutBack)
        .OnComplete([self] {
            ShippingBox* box = self.Get();
            if (!box) return;
            box->OpenBox().OnComplete([self] {
                if (ShippingBox* opened = self.Get()) opened->m_ReadyToStack = true;
            });
        });
}

Tween ShippingBox::OpenBox() {
    m_IsOpen = true;
    const glm::vec3 above = GetTransform().Position() + GetTransform().Up();
    // The flaps share one FLAP_TIME, so the tween of the last one can stand for the whole set.
    Tween last;
    for (const Ref<Door>& door : doors)
        if (Door* d = door.Get()) last = d->Open(above, FLAP_TIME, Ease::Linear);
    // With no flaps the box is open at once; an empty tween still tells when.
    if (!last) last = GetScene()->Service<TweenSystem>().Value<float>(this, 0.0f, 1.0f, 0.0f, [](float) {});
    return last;
}

Tween ShippingBox::CloseBox() {
    m_IsOpen = false;
    Tween last;
    for (const Ref<Door>& door : doors)
        if (Door* d = door.Get()) last = d->Close(FLAP_TIME, Ease::Linear);
    if (!last) last = GetScene()->Service<TweenSystem>().Value<float>(this, 0.0f, 1.0f, 0.0f, [](float) {});
    return last;
}

Tween ShippingBox::CompleteBox() {
    Ref<ShippingBox> self = this;
    return CloseBox().OnComplete([self] {
        ShippingBox* box = self.Get();
        if (!box) return;
        // The events come last so that their subscribers find the box already hidden, not ready
        // and emptied.
        box->ResetBox();
        box->ResetStack();
        box->onStackChange();
        box->onBoxClosed();
    });
}

void ShippingBox::ResetBox() {
    m_ReadyToStack = false;
    ShowBox(false);
}

void ShippingBox::LoadDefault() {
    ItemStack::LoadDefault();
    ShowBox(false);
    for (const Ref<Door>& door : doors)
        if (Door* d = door.Get()) d->SetToDefault(false);
    GetTransform().SetLocalScale(glm::vec3(0));
    m_IsOpen = false;
    m_ReadyToStack = false;
}

// A restored box skips the animation and stands open at full size, so a later Set returns at once
// instead of popping it up again.
void ShippingBox::LoadFromMemory(const ItemStackSave& save) {
    ItemStack::LoadFromMemory(save);
    ShowBox(true);
    for (const Ref<Door>& door : doors)
        if (Door* d = door.Get()) d->SetToDefault(true);
    GetTransform().SetLocalScale(glm::vec3(1));
    m_IsOpen = true;
    m_ReadyToStack = true;
}

} // namespace mq
