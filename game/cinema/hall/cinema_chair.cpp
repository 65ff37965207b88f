/*
 * Carries one seat through a visit, from claim to litter. Occupy records the customer,
 * OnCustomerOnChair then moves cola and after it popcorn onto the seat's piles, and SitDown slides
 * the customer into the pose. FreeUp sends the customer back to the approach point and swaps the
 * snacks for trash. The delayed steps check the seat and its customer again, because either may
 * have changed in the meantime.
 */
#include "game/cinema/hall/cinema_chair.h"

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_system.h"
#include "game/characters/customer/cinema_customer.h"
#include "game/characters/movement/movement_controller.h"
#include "game/core/pool/object_pool.h"
#include "game/items/use_item.h"

namespace mq {

MQ_REGISTER_COMPONENT(CinemaChair);

const BuildingConfig& CinemaChair::Config() const {
    static const CinemaChairConfig none{};
    return config ? static_cast<const BuildingConfig&>(*config) : none;
}

float CinemaChair::TweenTime() const {
    return config ? config->CustomerTweenTime : CinemaChairConfig{}.CustomerTweenTime;
}

void CinemaChair::LoadValues() {
    Building::LoadValues();
    // Both piles work with the limit of level 0; nothing in this class raises it.
    if (ColaStack) ColaStack->StackLimit.SetLevel(0);
    if (PopcornStack) PopcornStack->StackLimit.SetLevel(0);
}

void CinemaChair::AdvanceCustomer(float amount) {
    if (CinemaCustomer* customer = m_Customer.Get()) customer->Advance(amount);
}

void CinemaChair::OnProjector(bool isActive) {
    if (CinemaCustomer* customer = m_Customer.Get()) customer->OnProjector(isActive);
}

// Tests only for a holder; whether the seat is also built and clean is what IsFreeToSit answers.
// m_Customer is set before onOccupy fires, so listeners already find the customer through
// CurrentCustomer.
bool CinemaChair::Occupy(CinemaCustomer& customer) {
    if (IsOccupied()) return false;
    m_Customer = &customer;
    onOccupy(customer);
    return true;
}

void CinemaChair::OnCustomerOnChair(std::function<void()> onComplete) {
    CinemaCustomer* customer = m_Customer.Get();
    if (!customer) return;
    ItemVersionStack* cola = customer->Hand(ItemVersion::Cola);
    ItemVersionStack* popcorn = customer->Hand(ItemVersion::Popcorn);
    Ref<CinemaChair> self = this;
    // The steps are built last to first, because each hand-over takes the next step as its
    // callback. A missing hand or pile skips its hand-over: with popcorn alone the cola step is
    // passed over, with neither the customer sits at once.
    auto sit = [self, done = std::move(onComplete)]() mutable {
        if (CinemaChair* seat = self.Get()) seat->SitDown(std::move(done));
    };
    auto popcornThenSit = [self, popcorn, sit]() mutable {
        CinemaChair* seat = self.Get();
        if (!seat) return;
        if (popcorn && seat->PopcornStack && seat->m_Customer)
            seat->StartRoutine(seat->PopcornStack->GiveToLoop(*popcorn, std::move(sit)));
        else
            sit();
    };
    if (cola && ColaStack)
        StartRoutine(ColaStack->GiveToLoop(*cola, std::move(popcornThenSit)));
    else
        popcornThenSit();
}

void CinemaChair::SitDown(std::function<void()> onComplete) {
    CinemaCustomer* customer = m_Customer.Get();
    if (!customer) return;
    Node& body = customer->GetNode();
    // Seated, the customer is placed by the seat alone.
    if (MovementController* controller = customer->Controller())
        if (NavAgent* agent = controller->GetAgent()) {
            // The agent is switched off before the tween starts, or navigation and the slide could
            // both move the body.
            agent->ResetPath();
            agent->SetEnabled(false);
        }
    const Node& pose = TweenPoint ? *TweenPoint : GetNode();
    TweenSystem& tweens = GetScene()->Service<TweenSystem>();
    tweens.KillAll(body);
    tweens.Rotate(body, pose.GetTransform().Rotation(), TweenTime());
    Ref<CinemaChair> self = this;
    Ref<CinemaCustomer> sitter = customer;
    tweens.Move(body, pose.GetTransform().Position(), TweenTime())
        .SetEase(Ease::Linear)
        .OnComplete([self, sitter, done = std::move(onComplete)] {
            CinemaChair* seat = self.Get();
            CinemaCustomer* c = sitter.Get();
            // The seat may have been freed or given to someone else during the slide; then neither
            // onComplete nor OnSitOnChair runs.
            if (!seat || !c || seat->m_Customer.Get() != c) return;
            if (done) done();
            c->OnSitOnChair(*seat);
        });
}

void CinemaChair::FreeUp() {
    CinemaCustomer* customer = m_Customer.Get();
    if (!customer) return;
    TweenSystem& tweens = GetScene()->Service<TweenSystem>();
    // Ends a slide into the seat that is still running, which would otherwise compete with the
    // move out.
    tweens.KillAll(customer->GetNode());
    tweens.Move(customer->GetNode(), ApproachPoint()->GetTransform().Position(), TweenTime())
        .SetEase(Ease::Linear);
    m_Customer.Reset();
    for (ItemStack* pile : {ColaStack.Get(), PopcornStack.Get()}) {
        if (!pile) continue;
        for (const Ref<Item>& item : pile->Items()) {
            const auto* used = dynamic_cast<const UseItem*>(item.Get());
            const UseItemConfig* snack = used ? used->UseConfig() : nullptr;
            const Trash* trash = snack ? snack->TrashTemplate.Get() : nullptr;
            if (!trash) {
                Log::Error("Seat {}: a snack without a trash template leaves no trash", SaveFileIdentifier());
                continue;
            }
            if (GarbageStack && !GarbageStack->CreateItem(*trash))
                Log::Warning("Seat {}: no free litter spot left; a piece of trash is dropped",
                             SaveFileIdentifier());
        }
        pile->ResetStack();
    }
    // Fires last, when the holder is cleared and the litter lies in place, so a listener asking
    // IsFreeToSit gets the settled answer.
    onFreed();
}

} // namespace mq
