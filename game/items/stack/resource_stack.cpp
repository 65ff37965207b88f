/*
 * Fills a pile with bundles in growing bursts and pays them out to the player who enters its zone.
 * Load hooks the zone to OnEnter, which starts a loop that calls Burst; Burst pops bundles and
 * sends them off, and Credit runs for each one on landing. A bundle in flight is therefore neither
 * on the pile nor in the balance yet.
 */
#include "game/items/stack/resource_stack.h"

#include <algorithm>

#include "engine/core/log.h"
#include "game/characters/player/player.h"
#include "game/core/pool/object_pool.h"
#include "game/economy/resource_manager.h"
#include "game/items/stack/zone_loop.h"
#include "game/presentation/sound/haptic_manager.h"
#include "game/presentation/sound/sound_manager.h"

namespace mq {

MQ_REGISTER_COMPONENT(ResourceStack);

namespace {
// Bursts and fills double each step; past this many doublings they stop growing.
constexpr int MAX_DOUBLINGS = 16;

// The clamp keeps the shift in range: 0 gives 1, 3 gives 8, and 16 or more gives 65536.
int BurstSize(int doublings) {
    return 1 << std::clamp(doublings, 0, MAX_DOUBLINGS);
}

// A landed bundle is credited to the balance and goes back to its pool.
void Credit(Item& bundle) {
    // A bundle without a record is still returned to its pool, but adds nothing to the balance.
    if (auto* cash = dynamic_cast<ResourceItem*>(&bundle); cash && cash->ResourceConfig()) {
        const ResourceItemConfig& config = *cash->ResourceConfig();
        if (ResourceManager* balance = ResourceManager::Instance())
            balance->Give(config.ResourceType, config.ItemPrice);
    }
    ObjectPool::ReturnInPool(bundle);
}

// For 45 with bundles worth 10, the steps make 1, 2 and then 2 of a possible 4, ending at 50. An
// amount of 0 calls onComplete without waiting.
Routine Fill(Ref<ResourceStack> pile, Ref<Node> spawnPoint, uint64_t amount,
             std::function<void()> onComplete) {
    uint64_t current = 0;
    for (int counter = 0; pile && current < amount; ++counter) {
        const ResourceItem* bundle = pile->BundleTemplate();
        const uint64_t price = bundle && bundle->ResourceConfig() ? bundle->ResourceConfig()->ItemPrice : 0;
        if (price == 0) {
            // Bundles worth nothing would never add up to the sum.
            Log::Error("ResourceStack {} has no bundle worth anything; it cannot be filled with {}",
                       pile->SaveFileIdentifier(), amount);
            break;
        }
        const Transform& from = spawnPoint ? spawnPoint->GetTransform() : pile->GetTransform();
        for (int i = 0; i < BurstSize(counter) && current < amount; ++i) {
            Item* made =
                ObjectPool::SpawnObject<Item>(*bundle, from.Position(), from.Rotation(), &pile->GetNode());
            if (!made) break;
            // This overload raises no change event, so subscribers of onStackChange are not told
            // of the bundles added here.
            pile->PushItem(*made, glm::vec3(0));
            current += price;
        }
        co_await WaitSeconds{pile->interactionTime};
        if (!pile) co_return;
    }
    // Also reached after the worthless-bundle break, so whoever waits on onComplete still hears
    // from it.
    if (pile && onComplete) onComplete();
}
} // namespace

uint64_t ResourceStack::Worth() {
    uint64_t sum = 0;
    Each([&sum](Item& item) {
        if (const auto* bundle = dynamic_cast<const ResourceItem*>(&item); bundle && bundle->ResourceConfig())
            sum += bundle->ResourceConfig()->ItemPrice;
    });
    return sum;
}

const ResourceItem* ResourceStack::BundleTemplate() const {
    return m_ResourceConfig ? m_ResourceConfig->bundleTemplate.Get() : nullptr;
}

bool ResourceStack::Load() {
    // Stopping when the base was already set up keeps the zone from being subscribed a second
    // time.
    if (!ItemStack::Load()) return false;
    if (!BundleTemplate()) Log::Error("ResourceStack {} has no cash bundle template", saveFileIdentifier);
    ListenToZone([this](InventoryController& inventory) { OnEnter(inventory); });
    return true;
}

// A new pay-out starts its bursts from two again.
void ResourceStack::OnEnter(InventoryController&) {
    // Someone entering while the loop runs must not reset the counter, or the bursts under way
    // would shrink back.
    if (m_Give.IsRunning()) return;
    m_Counter = 0;
    if (!IsEmpty()) {
        if (SoundManager* sound = SoundManager::Instance())
            sound->Play(SoundType::CashPickup, GetTransform().Position());
        if (HapticManager* haptics = HapticManager::Instance()) haptics->CallHaptic(true);
    }
    m_Give = StartRoutine(ZoneLoop(
        Trigger, [](InventoryController&) { return true; },
        [this](InventoryController& inventory) { Burst(inventory); }, [this] { return interactionTime; }));
}

void ResourceStack::Burst(InventoryController& inventory) {
    // Bundles that arrive while the player keeps standing here start again with a burst of two.
    if (IsEmpty()) {
        m_Counter = 0;
        return;
    }
    // Tested before the counter moves, so an occupant who is not the player does not speed up the
    // bursts.
    Player* player = inventory.GetNode().GetComponent<Player>();
    if (!player) {
        Log::Warning("Can't send resources to anyone but player");
        return;
    }
    // Raised before use, so the first burst is 2; twelve bundles leave as 2, 4 and 6.
    ++m_Counter;
    Node* target = player->ResourcePoint ? player->ResourcePoint.Get() : &player->GetNode();
    for (int i = 0; i < BurstSize(m_Counter) && !IsEmpty(); ++i) {
        Item* bundle = PopItem();
        if (!bundle) continue;
        // The callback holds a Ref because the bundle may be destroyed before it lands.
        bundle->Send(target->GetTransform(), 0.0f, Ease::InQuad, false)
            .OnComplete([landed = Ref<Item>(bundle)] {
                if (Item* b = landed.Get()) Credit(*b);
            });
    }
}

Routine ResourceStack::TakeLoop(Node* spawnPoint, uint64_t amount, std::function<void()> onComplete) {
    return Fill(this, spawnPoint, amount, std::move(onComplete));
}

const Item* ResourceStack::SavedTemplate(int itemType) const {
    const ResourceItem* bundle = BundleTemplate();
    if (bundle && itemType == static_cast<int>(bundle->ItemVersion())) return bundle;
    Log::Error("ResourceStack {}: the saved item kind {} is not its cash bundle; it loads empty",
               saveFileIdentifier, itemType);
    return nullptr;
}

} // namespace mq
