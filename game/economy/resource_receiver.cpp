/*
 * Takes a price from the shared balances in steps while players stand on the pad. Load arms the
 * pad and subscribes to the trigger, whose enter event starts ResourceLoop, and the loop charges
 * each player through PayStep. Two counters follow the money: m_CurrentAmount rises when a step is
 * taken, m_DelayedAmount when its bundle lands, and the visuals show the second. m_Arming ties
 * bundles in flight to the arming they were sent under.
 */
#include "game/economy/resource_receiver.h"

#include <algorithm>

#include "engine/core/log.h"
#include "game/core/helpers/number_text.h"
#include "game/core/pool/object_pool.h"
#include "game/economy/flying_resource.h"
#include "game/economy/resource_manager.h"

namespace mq {

MQ_REGISTER_COMPONENT(ResourceReceiver);

void ResourceReceiver::Load(bool reset, uint64_t price, ResourceType type, const std::string& displayName,
                            const std::string& description) {
    m_Loaded = true;
    m_RM = ResourceManager::Instance();
    if (trigger) trigger->ClearEvents();
    if (reset) {
        m_CurrentAmount = m_DelayedAmount = 0;
        ++m_Arming;
    }
    if (trigger) {
        trigger->Objects.clear();
        // One loop serves everyone on the pad; a player who enters while it runs is picked up from
        // the trigger's Objects.
        trigger->onEnter.Subscribe([this](Player&) {
            if (!m_GiveRunning) StartRoutine(ResourceLoop());
        });
    }
    onComplete.Clear();
    onDelayedComplete.Clear();
    m_Price = price;
    m_Type = type;
    if (m_CurrentAmount > m_Price) {
        Log::Error("ResourceReceiver {}: {} paid is more than the price {}; it counts as the price",
                   saveFileIdentifier, m_CurrentAmount, m_Price);
        m_CurrentAmount = m_Price;
    }
    // Restored with 120 paid against a price of 100, both counters become 100 and the pad counts
    // as complete.
    m_DelayedAmount = std::min(m_DelayedAmount, m_CurrentAmount);
    // A pad restored complete (its last bundles were in the air when the game was saved) would
    // otherwise never tell its owner.
    m_CompletionPending = IsComplete();
    if (nameText) nameText->SetText(displayName);
    if (descriptionText) descriptionText->SetText(description);
    if (iconImage && m_RM)
        if (auto icon = m_RM->GetResourceData(type).Icon) icon->ShowOn(*iconImage);
    UpdateVisuals();
}

// A share from 0 to 1: 50 paid of 200 gives 0.25. A price of 0 counts as fully paid, which avoids
// dividing by zero.
double ResourceReceiver::Percent() const {
    if (m_Price == 0) return 1.0;
    return static_cast<double>(m_CurrentAmount) / static_cast<double>(m_Price);
}

void ResourceReceiver::SetActive(bool active) {
    m_IsActive = active;
    GetNode().SetActive(active);
}

// The counters move before the events, so subscribers already see a complete pad. Clearing the
// pending flag keeps OnTick from reporting the same completion again.
void ResourceReceiver::ForceComplete() {
    m_CurrentAmount = m_DelayedAmount = m_Price;
    m_CompletionPending = false;
    ++m_Arming; // bundles still in the air are part of what was just completed
    UpdateVisuals();
    onComplete();
    onDelayedComplete();
}

void ResourceReceiver::UpdateVisuals() {
    // The cap keeps the unsigned subtraction for the price text from wrapping around.
    const uint64_t landed = std::min(m_DelayedAmount, m_Price);
    if (slider)
        slider->SetFillAmount(
            m_Price == 0 ? 1.0f
                         : static_cast<float>(static_cast<double>(landed) / static_cast<double>(m_Price)));
    if (priceText) priceText->SetText(Extantions::ToShortString(m_Price - landed));
}

void ResourceReceiver::LoadDefault() {
    m_CurrentAmount = m_DelayedAmount = 0;
}

// The price may not be known yet, so the amount is taken as it is and Load cuts it. Setting both
// counters counts bundles that were in the air as landed.
void ResourceReceiver::LoadFromMemory(const ResourceReceiverSave& save) {
    m_CurrentAmount = m_DelayedAmount = save.Current;
}

void ResourceReceiver::OnStart() {
    UpdateVisuals();
}

void ResourceReceiver::OnTick(float) {
    if (!m_CompletionPending) return;
    // Cleared before the events are raised, so a subscriber that calls Load can set it again for
    // the next frame.
    m_CompletionPending = false;
    if (!IsComplete()) return;
    onComplete();
    onDelayedComplete();
}

void ResourceReceiver::OnDisable() {
    // With the flag left set, the next player to enter could not start a loop.
    m_GiveRunning = false;
    if (trigger) trigger->Objects.clear();
}

Routine ResourceReceiver::ResourceLoop() {
    m_GiveRunning = true;
    int sends = maxSendCount;
    if (sends < 1) {
        Log::Error("ResourceReceiver {}: maxSendCount {} is below 1; it pays in one step", saveFileIdentifier,
                   maxSendCount);
        sends = 1;
    }
    const uint64_t remaining = m_Price - m_CurrentAmount;
    const uint64_t count = static_cast<uint64_t>(sends);
    // Rounds up so the price is met within the allowed steps: 95 over 10 sends gives 10, that is
    // nine steps of 10 and one of 5. Adding the remainder separately avoids the overflow that
    // adding count - 1 first could cause. The step stays fixed while this loop runs; a new loop
    // divides what is then left.
    const uint64_t step = remaining / count + (remaining % count != 0 ? 1 : 0);
    while (true) {
        if (IsComplete() || !trigger || trigger->Objects.empty() || !GetNode().IsActiveInHierarchy()) {
            m_GiveRunning = false;
            co_return;
        }
        // Each standing player pays a whole step, so two players fill the pad twice as fast.
        for (size_t i = 0; i < trigger->Objects.size(); ++i)
            if (!PayStep(*trigger->Objects[i], step)) break;
        co_await WaitSeconds{loopTime};
    }
}

bool ResourceReceiver::PayStep(Player& player, uint64_t step) {
    // A moving player pays nothing but does not stop the others from being charged.
    if (player.IsMoving()) return true;
    if (!m_RM) return false;
    uint64_t amount = std::min(step, m_Price - m_CurrentAmount);
    // When the full step is refused, what is left in the balance is tried: with a step of 10 and a
    // balance of 7, the pad takes 7. An empty balance ends the round, since the players pay from
    // the same one.
    if (!m_RM->Take(m_Type, amount)) {
        const uint64_t balance = m_RM->Amount(m_Type);
        if (balance == 0) return false;
        if (!m_RM->Take(m_Type, balance)) return false;
        amount = balance;
    }
    const Ref<PooledObject>& feedback = m_RM->GetResourceData(m_Type).Feedback;
    FlyingResource* visual = nullptr;
    if (const PooledObject* templ = feedback.Get()) {
        const glm::vec3 from = player.ResourcePoint ? player.ResourcePoint->GetTransform().Position()
                                                    : player.GetTransform().Position();
        PooledObject* spawned = ObjectPool::SpawnObject(*templ, from, nullptr);
        visual = dynamic_cast<FlyingResource*>(spawned);
        // A spawned object that is not a FlyingResource goes straight back to the pool, and the
        // payment lands without a flight.
        if (spawned && !visual) ObjectPool::ReturnInPool(*spawned);
    }
    Tween flight;
    if (visual) {
        Node& target = targetPoint ? *targetPoint : GetNode();
        flight = visual->Send(target.GetTransform().Position(), target.GetTransform().Rotation(), m_Type,
                              amount, false);
    }
    if (flight) {
        Ref<ResourceReceiver> self(this);
        Ref<FlyingResource> flying(visual);
        // Remembered at sending. A Load with reset or ForceComplete raises m_Arming, so this
        // bundle then adds nothing when it lands.
        const uint32_t arming = m_Arming;
        flight.OnComplete([self, flying, arming] {
            ResourceReceiver* pad = self.Get();
            FlyingResource* landed = flying.Get();
            if (pad && landed && pad->m_Arming == arming) pad->Landed(landed->Amount);
        });
    } else {
        if (!m_MissingVisualReported)
            Log::Error("ResourceReceiver {}: the resource has no flying visual; payments land at once",
                       saveFileIdentifier);
        m_MissingVisualReported = true;
    }
    m_CurrentAmount += amount;
    const bool complete = m_Loaded && m_CurrentAmount == m_Price;
    if (complete) onComplete();
    // Landing comes after onComplete, so the two completions keep their order even without a
    // flight.
    if (!flight) Landed(amount);
    return !complete;
}

void ResourceReceiver::Landed(uint64_t amount) {
    m_DelayedAmount += amount;
    UpdateVisuals();
    if (m_DelayedAmount >= m_Price) onDelayedComplete();
}

} // namespace mq
