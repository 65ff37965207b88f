#pragma once
#include <cstdint>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/event.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/characters/player/player_trigger.h"
#include "game/core/save/saved_object.h"
#include "game/economy/resource_receiver_save.h"
#include "game/economy/resource_type.h"

namespace mq {

class FlyingResource;
class ResourceManager;

// The floor pad of a construction site or an upgrade pad. While a player stands still on it,
// it takes the remaining price from the balances in maxSendCount steps, one every loopTime
// seconds, and sends a bundle flying from the player's back onto the pad for each step. It
// says twice that the price is reached: onComplete when the last step is taken, and
// onDelayedComplete when the last bundle has landed. What was taken survives a restart.
class ResourceReceiver : public Component, public SavedObject<ResourceReceiverSave> {
    MQ_COMPONENT(ResourceReceiver)
public:
    float loopTime = 0.1f;
    int maxSendCount = 10;
    Ref<Node> targetPoint; // where the bundles land (the pad itself without one)
    Ref<UiImage> slider;   // fill = the landed share of the price
    Ref<UiText> priceText;
    Ref<UiText> descriptionText;
    Ref<UiText> nameText;
    Ref<UiImage> iconImage;
    Ref<PlayerTrigger> trigger;
    std::string saveFileIdentifier = "Receiver";
    static void Describe(Fields<ResourceReceiver>& f) {
        f.Add("loopTime", &ResourceReceiver::loopTime)
            .Add("maxSendCount", &ResourceReceiver::maxSendCount)
            .Add("targetPoint", &ResourceReceiver::targetPoint)
            .Add("slider", &ResourceReceiver::slider)
            .Add("priceText", &ResourceReceiver::priceText)
            .Add("descriptionText", &ResourceReceiver::descriptionText)
            .Add("nameText", &ResourceReceiver::nameText)
            .Add("iconImage", &ResourceReceiver::iconImage)
            .Add("trigger", &ResourceReceiver::trigger)
            .Add("SaveFileIdentifier", &ResourceReceiver::saveFileIdentifier);
    }

    Event<> onComplete;
    Event<> onDelayedComplete;

    // Arms the pad for `price`. Drops the zone's and the completion events' subscribers, and
    // forgets whoever stands on the pad: they pay only after stepping off and on again. With
    // `reset` the amounts paid start from zero; otherwise what was restored stays (an amount
    // above the new price is cut to it). A pad that is complete once armed reports both
    // completions on its next frame, so an owner that subscribes after this call hears them.
    void Load(bool reset, uint64_t price, ResourceType type, const std::string& displayName,
              const std::string& description);

    bool IsComplete() const { return m_Loaded && m_Price == m_CurrentAmount; }
    double Percent() const;
    uint64_t AmountLeft() const { return m_Price - m_CurrentAmount; }
    uint64_t Price() const { return m_Price; }
    uint64_t CurrentAmount() const { return m_CurrentAmount; }
    uint64_t DelayedAmount() const { return m_DelayedAmount; }
    bool IsLoaded() const { return m_Loaded; }
    bool IsGiveRunning() const { return m_GiveRunning; }
    bool IsActive() const { return m_IsActive; }
    // Switches the pad's object with the flag.
    void SetActive(bool active);

    // Everything paid and landed at once: onComplete, then onDelayedComplete.
    void ForceComplete();
    void UpdateVisuals();

    // After the piles and the buildings, whose sites arm the pads on their first frame.
    int Queue() const override { return SaveFileQueue::Run + 2; }
    std::string SaveFileIdentifier() const override { return saveFileIdentifier; }
    void LoadDefault() override;
    void LoadFromMemory(const ResourceReceiverSave& save) override;
    // Bundles still in the air count as paid.
    ResourceReceiverSave GetSaveFile() override { return {m_CurrentAmount}; }

    void OnStart() override;
    void OnTick(float dt) override;
    void OnDisable() override;

private:
    Routine ResourceLoop();
    // One player's share of a step; false when nobody else is to be charged this step.
    bool PayStep(Player& player, uint64_t step);
    void Landed(uint64_t amount);

    uint64_t m_Price = 0;
    ResourceType m_Type = ResourceType::Cash;
    ResourceManager* m_RM = nullptr;
    bool m_Loaded = false;
    bool m_GiveRunning = false;
    bool m_CompletionPending = false;
    uint64_t m_CurrentAmount = 0;
    uint64_t m_DelayedAmount = 0;
    bool m_IsActive = true;
    bool m_MissingVisualReported = false;
    uint32_t m_Arming = 0; // bundles sent before the pad was last reset land uncounted
};

} // namespace mq
