#pragma once
#include <vector>

#include "engine/library/ref_codec.h"
#include "engine/scene/event.h"
#include "engine/tween/tween.h"
#include "game/items/stack/item_stack.h"
#include "game/presentation/doors/door.h"

namespace mq {

// The open carton on the packing counter, a small pile of its own: it pops up, opens its
// flaps and takes discs until it is full; then it closes, vanishes with its discs and the
// counter puts a closed box item in its place on the output pile.
class ShippingBox : public ItemStack {
    MQ_COMPONENT(ShippingBox)
public:
    static constexpr float POP_TIME = 0.4f;
    static constexpr float FLAP_TIME = 0.5f;

    std::vector<Ref<Door>> doors; // the flaps
    static void Describe(Fields<ShippingBox>& f) {
        DescribeStoragePile(f);
        f.Add("doors", &ShippingBox::doors);
    }

    Event<> onBoxClosed; // a full box has closed and been cleared

    // Open (or opening) and ready for discs.
    bool ReadyToStack() const { return m_ReadyToStack; }
    bool IsOpen() const { return m_IsOpen; }

    // Pops a hidden box up and opens it; it takes discs once the flaps are open.
    void Set();
    Tween OpenBox();
    Tween CloseBox();
    // Closes the box, then hides it, sends its discs back to their pools and raises onBoxClosed.
    Tween CompleteBox();
    // Not ready and hidden.
    void ResetBox();

    void LoadDefault() override;
    void LoadFromMemory(const ItemStackSave& save) override;

private:
    void ShowBox(bool shown);

    bool m_ReadyToStack = false;
    bool m_IsOpen = false;
};

} // namespace mq
