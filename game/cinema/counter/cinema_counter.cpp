/*
 * Runs one sale at a time for the head of the hall's line. PlayerLoop or InteractionLoop polls
 * until the customer can be served, then GetPaid starts a chain of callbacks: popcorn, cola,
 * payment, ticket, and at last SendCustomer. m_IsPaying is set over the whole chain, so the polls
 * that go on meanwhile start no second sale. The steps can span many frames, so they hold the
 * counter, customer and player by Ref and look them up again.
 */
#include "game/cinema/counter/cinema_counter.h"

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "game/characters/customer/cinema_customer.h"
#include "game/cinema/hall/cinema.h"
#include "game/core/pool/object_pool.h"
#include "game/items/item_manager.h"
#include "game/presentation/effects/particle_controller.h"
#include "game/presentation/sound/sound_manager.h"

namespace mq {

MQ_REGISTER_COMPONENT(CinemaCounter);

const CinemaCounterConfig& CinemaCounter::CounterConfig() const {
    static const CinemaCounterConfig none{};
    return config ? *config : none;
}

const BuildingConfig& CinemaCounter::Config() const {
    return CounterConfig();
}

double CinemaCounter::Now() const {
    const Scene* scene = GetScene();
    return scene ? scene->Time() : 0.0;
}

// Seconds since the ring began times a rate: at 0.5, a ring begun at 10 s reads 0.5 at 11 s and 1
// at 12 s. Before the first ring the start time is -100, so with the default rate this is already
// past 1.
float CinemaCounter::Progress() const {
    return static_cast<float>((Now() - m_LastInteractionTime) * CounterConfig().PlayerInteractionDelay);
}

// A full ring reads 0 here, so callers that need to know it is full must use Progress.
float CinemaCounter::NormalizedProgress() const {
    const float progress = Progress();
    return progress < 1 ? progress : 0.0f;
}

void CinemaCounter::SetValues() {
    WorkerBuilding::SetValues();
    if (ResourceStack* cash = cashStack.Get()) cash->StackLimit.SetLevel(m_Level);
    TrySetFactories();
}

void CinemaCounter::TrySetFactories() {
    if (ColaUnlocked() && colaObject) colaObject->SetActive(true);
    if (PopcornUnlocked() && popcornObject) popcornObject->SetActive(true);
}

void CinemaCounter::Upgrade() {
    ++m_Level;
    // Must run before SetValues: that call activates the unlocked machines, and an active machine
    // is not announced. The level is already raised, so with the default config going from 4 to 5
    // announces the popcorn machine, while going from 5 to 6 finds it active and stays quiet.
    auto announce = [this](Node* machine, bool unlocked) {
        if (!machine || !unlocked || machine->IsActiveSelf()) return;
        const glm::vec3 at = machine->GetTransform().Position();
        if (ParticleController* effects = GetScene()->FindObjectOfType<ParticleController>(true))
            effects->PlayBuildingParticleEmision(at);
        if (SoundManager* sound = SoundManager::Instance()) sound->Play(SoundType::BuildingBuild, at);
    };
    announce(colaObject.Get(), ColaUnlocked());
    announce(popcornObject.Get(), PopcornUnlocked());
    SetValues();
    CallOnUpgrade();
}

CinemaCustomer* CinemaCounter::WaitingHead() const {
    const Cinema* hall = Cinema::Instance();
    const CustomerQueue* line = hall ? hall->CustomerQueue.Get() : nullptr;
    CinemaCustomer* head = line ? line->FirstCustomer() : nullptr;
    return head && head->IsOnTarget ? head : nullptr;
}

void CinemaCounter::ShowRing(bool on) {
    if (!trigger) return;
    for (Player* p : trigger->Objects)
        if (mq::InteractionDisplay* display = p->InteractionDisplay.Get())
            display->Turn(on, on ? 0.0f : NormalizedProgress(), 1, p->InteractionTarget.Get());
}

Routine CinemaCounter::PlayerLoop() {
    while (true) {
        // Waiting at the top of the loop means that every continue below still pauses.
        co_await WaitSeconds{LOOP_TIME};
        if (m_Level >= 2) co_return;
        const Cinema* hall = Cinema::Instance();
        if (!hall) continue;
        Player* still = nullptr;
        if (trigger)
            for (Player* p : trigger->Objects)
                if (!p->IsMoving()) {
                    still = p;
                    break;
                }
        CinemaCustomer* head = WaitingHead();
        if (!head) continue;
        const bool freeSeat = hall->FreeChair() != nullptr;
        if (!still) {
            if (freeSeat)
                head->OnWaitNoTicket();
            else
                head->OnWaitNoChair();
            continue;
        }
        if (!freeSeat) {
            if (hall->HasCleanChair())
                head->OnWaitDirty();
            else
                head->OnWaitNoChair();
            continue;
        }
        // The ring starts once per sale. GetPaid is still called in this same pass, but Progress
        // has just gone back to 0, so it returns until a later pass finds the ring full.
        if (!m_IsInteracting) {
            ShowRing(true);
            m_LastInteractionTime = Now();
            m_IsInteracting = true;
        }
        if (head->HasPaid && head->HasTicket)
            SendCustomer(*head);
        else
            GetPaid(*head, still);
    }
}

// The staff have no ring: this loop leaves m_LastInteractionTime alone, so only a ring that a
// player began shortly before can hold GetPaid back.
Routine CinemaCounter::InteractionLoop() {
    while (true) {
        if (const Cinema* hall = Cinema::Instance())
            if (CinemaCustomer* head = WaitingHead()) {
                if (hall->FreeChair()) {
                    if (head->HasPaid && head->HasTicket)
                        SendCustomer(*head);
                    else
                        GetPaid(*head, nullptr);
                } else if (hall->HasCleanChair()) {
                    head->OnWaitDirty();
                } else {
                    head->OnWaitNoChair();
                }
            }
        // A level without a delay would serve in a tight loop; a frame is the least.
        co_await WaitSeconds{std::max(InteractionDelay(), 1e-3f)};
    }
}

void CinemaCounter::GetPaid(CinemaCustomer& customer, Player* player) {
    if (m_IsPaying || Progress() < 1) return;
    // Set before HandOver, which can run the whole chain before it returns when there are no
    // snacks, cash pile or ticket template; set afterwards, it would undo the reset made at the
    // end.
    m_IsPaying = true;
    customer.GenerateRequest();
    HandOver(customer, player);
}

void CinemaCounter::HandOver(CinemaCustomer& customer, Player* player) {
    BaseInventory* hands = customer.Inventory.Get();
    Ref<CinemaCounter> self = this;
    Ref<CinemaCustomer> buyer = &customer;
    Ref<Player> seller = player;
    auto pay = [self, buyer, seller] {
        CinemaCounter* counter = self.Get();
        CinemaCustomer* c = buyer.Get();
        if (counter && c) counter->Pay(*c, seller.Get());
    };
    // Cola is reached only through the popcorn step, so below PopcornUnlockLevel the customer goes
    // straight to paying.
    if (!hands || !PopcornUnlocked()) {
        pay();
        return;
    }
    auto cola = [self, buyer, pay] {
        CinemaCounter* counter = self.Get();
        CinemaCustomer* c = buyer.Get();
        if (!counter || !c) return;
        if (counter->ColaUnlocked() && c->Inventory)
            counter->StartRoutine(counter->SendLoop(c->ColaRequest, counter->colaPoint.Get(),
                                                    ItemVersion::Cola, *c->Inventory, pay));
        else
            pay();
    };
    StartRoutine(SendLoop(customer.PopcornRequest, popcornPoint.Get(), ItemVersion::Popcorn, *hands, cola));
}

// The count is taken from the inventory on each round, so a request for 3 with 1 already held
// hands over 2, and a request of 0 or less hands over none.
Routine CinemaCounter::SendLoop(int amountToTake, Node* point, ItemVersion version, BaseInventory& inventory,
                                std::function<void()> onComplete) {
    Ref<BaseInventory> target = &inventory;
    Ref<Node> from = point ? point : &GetNode();
    // With separate stacks only this kind counts, so popcorn in one hand does not use up the cola
    // request; any other inventory counts everything it holds.
    auto holding = [&target, version] {
        if (auto* hands = dynamic_cast<MultiStackInventory*>(target.Get())) {
            const ItemVersionStack* hand = hands->GetVersionStack(version);
            return hand ? hand->ItemCount() : 0;
        }
        return target ? target->ItemCount() : 0;
    };
    const ItemManager* items = ItemManager::Instance();
    const Item* snack = items ? items->GetItemTemplate(version) : nullptr;
    while (target && snack && from && holding() < amountToTake) {
        co_await WaitSeconds{LOOP_TIME};
        if (!target || !from) break;
        const ItemPoint aim = target->GetTarget(version);
        if (!aim.Parent) {
            Log::Error("Counter {}: the customer has no hand for {}; it gets none", SaveFileIdentifier(),
                       EnumName(version));
            break;
        }
        const Transform& at = from->GetTransform();
        Item* item = ObjectPool::SpawnObject(*snack, at.Position(), at.Rotation(), nullptr);
        if (!item) break;
        // A pooled item may have been scaled in an earlier use, as by the trash can, so its size
        // is set afresh.
        item->GetTransform().SetLocalScale(1.0f);
        item->GetNode().SetParent(aim.Parent, true);
        Ref<Item> flying = item;
        item->Send(aim.Offset, true).OnComplete([flying] {
            if (Item* landed = flying.Get()) landed->GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
        });
        target->Give(*item);
    }
    // Reached after every break too: a missing hand or template costs the customer the snack but
    // does not stall the sale.
    if (onComplete) onComplete();
}

// The price follows what the customer holds, not what it asked for, so undelivered snacks are not
// charged. With the default prices, 1 cola and 2 popcorn come to 2 + 15 + 10 = 27.
void CinemaCounter::Pay(CinemaCustomer& customer, Player* player) {
    const CinemaCounterConfig& prices = CounterConfig();
    const uint64_t total =
        prices.TicketPrice + prices.ColaPrice * static_cast<uint64_t>(customer.Holding(ItemVersion::Cola)) +
        prices.PopcornPrice * static_cast<uint64_t>(customer.Holding(ItemVersion::Popcorn));
    Ref<CinemaCounter> self = this;
    Ref<CinemaCustomer> buyer = &customer;
    Ref<Player> seller = player;
    auto paid = [self, buyer, seller] {
        CinemaCounter* counter = self.Get();
        CinemaCustomer* c = buyer.Get();
        if (!counter || !c) return;
        counter->SendTicket(*c, seller.Get());
        // While the ticket flies the customer has paid but has no ticket, so the loops keep
        // calling GetPaid; m_IsPaying turns them away until it lands.
        c->HasPaid = true;
    };
    ResourceStack* cash = cashStack.Get();
    if (!cash) {
        Log::Error("Counter {} has no cash pile; the sale of {} goes unpaid", SaveFileIdentifier(), total);
        paid();
        return;
    }
    StartRoutine(cash->TakeLoop(customer.ResourcePoint.Get(), total, paid));
}

void CinemaCounter::SendTicket(CinemaCustomer& customer, Player* player) {
    if (IsStaffed() && Staff())
        Staff()->Interact();
    else if (player && player->Animator)
        player->Animator->DoInteractionAnim();
    Ref<CinemaCounter> self = this;
    Ref<CinemaCustomer> buyer = &customer;
    auto arrived = [self, buyer] {
        CinemaCounter* counter = self.Get();
        CinemaCustomer* c = buyer.Get();
        if (!counter) return;
        // Cleared before the customer is looked at, so one that vanished while the ticket flew
        // does not block the next sale.
        counter->m_IsPaying = false;
        if (!c) return;
        ++counter->m_Served;
        c->HasTicket = true;
        c->onTicketReceived();
        counter->SendCustomer(*c);
    };
    const ResourceItem* ticket = CounterConfig().ticketTemplate.Get();
    Node* to = customer.ResourcePoint ? customer.ResourcePoint.Get() : &customer.GetNode();
    if (!ticket) {
        Log::Error("Counter {} has no ticket template; the ticket is handed over unseen",
                   SaveFileIdentifier());
        arrived();
        return;
    }
    const Transform& at = ticketPoint ? ticketPoint->GetTransform() : GetTransform();
    Item* flying = ObjectPool::SpawnObject(*ticket, at.Position(), at.Rotation(), &GetNode());
    Ref<Item> slip = flying;
    flying->Send(to->GetTransform(), false, false).OnComplete([slip, arrived] {
        if (Item* landed = slip.Get()) ObjectPool::ReturnInPool(*landed);
        arrived();
    });
}

// Expects `customer` to be the head of the line, as DequeueCustomer is not told whom to remove.
// Clearing m_IsInteracting lets the next customer start a new ring.
void CinemaCounter::SendCustomer(CinemaCustomer& customer) {
    m_IsInteracting = false;
    bool someoneStill = false;
    if (trigger)
        for (Player* p : trigger->Objects)
            someoneStill |= !p->IsMoving();
    if (someoneStill) ShowRing(false);
    customer.MoveToChair();
    if (Cinema* hall = Cinema::Instance())
        if (CustomerQueue* line = hall->CustomerQueue.Get()) line->DequeueCustomer();
}

} // namespace mq
