/*
 * Runs one visitor from the waiting line to the exit as a series of walks, each with a callback on
 * arrival. MoveToChair reserves a seat and walks there, the seat sits the customer down, and
 * Advance adds watching progress. At full progress the customer frees the seat and goes through
 * MoveToExit and WalkOut back into its pool. IsInQueue, HasPaid and the progress value record how
 * far the visit has got, and LoadFromMemory reads them to resume it. ResetValues clears them on
 * both pool spawn and pool return.
 */
#include "game/characters/customer/cinema_customer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/rotation.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_system.h"
#include "game/characters/movement/movement_controller.h"
#include "game/core/pool/object_pool.h"
#include "game/economy/upgrade_info.h"
#include "game/items/item.h"

namespace mq {

MQ_REGISTER_COMPONENT(CinemaCustomer);

namespace {
// Progress counts as full within a relative millionth (or a few float steps near zero).
bool ApproximatelyOne(float value) {
    // For progress between 0 and 1 the tolerance is 1e-6, so 0.9999995 counts as full and 0.99999
    // does not.
    const float tolerance =
        std::max(1e-6f * std::max(std::abs(value), 1.0f), 8 * std::numeric_limits<float>::min());
    return std::abs(value - 1.0f) < tolerance;
}
bool ApproximatelyZero(float value) {
    return std::abs(value) < 8 * std::numeric_limits<float>::min();
}
} // namespace

int CinemaCustomerConfig::GetRandomRequest(Random& random) const {
    // With y at or below x nothing is drawn and the lower bound is used: {2, 2} gives 2, and {-1,
    // -1} is raised to 0.
    if (requestSize.y <= requestSize.x) return std::max(requestSize.x, 0);
    return std::max(random.Range(requestSize.x, requestSize.y), 0);
}

bool CinemaCustomer::IsSatisfied() const {
    return ApproximatelyOne(m_Satisfaction);
}

MultiStackInventory* CinemaCustomer::Hands() const {
    return dynamic_cast<MultiStackInventory*>(Inventory.Get());
}

ItemVersionStack* CinemaCustomer::Hand(ItemVersion version) const {
    MultiStackInventory* hands = Hands();
    return hands ? hands->GetVersionStack(version) : nullptr;
}

int CinemaCustomer::Holding(ItemVersion version) const {
    const ItemVersionStack* hand = Hand(version);
    return hand ? hand->ItemCount() : 0;
}

// CustomerVenue is not a Component, so a Ref to its component is kept beside the raw pointer, and
// Venue() hands the pointer out only while that Ref holds. SetChair pairs its two fields the same
// way; set both together.
void CinemaCustomer::SetVenue(CustomerVenue& venue) {
    m_Venue = &venue;
    m_VenueRef = &venue.VenueComponent();
}

// Both branches yield a CinemaCustomerConfig. GenerateRequest and Advance downcast the result
// relying on that, so an override must keep to it.
const CharacterConfig& CinemaCustomer::Settings() const {
    static const CinemaCustomerConfig defaults{};
    return config ? *config : defaults;
}

UpgradeInfo* CinemaCustomer::Speed() const {
    CustomerVenue* venue = Venue();
    return venue ? venue->WalkingSpeed() : nullptr;
}

void CinemaCustomer::SetChair(CustomerSeat* chair) {
    m_Chair = chair;
    m_ChairRef = chair ? &chair->SeatComponent() : nullptr;
}

void CinemaCustomer::SetMood(MoodType mood) {
    if (MoodController* bubble = moodController.Get()) bubble->SetMood(mood);
}

void CinemaCustomer::EnableAgent(bool enabled) {
    MovementController* controller = Controller();
    if (NavAgent* agent = controller ? controller->GetAgent() : nullptr) {
        if (enabled == agent->IsEnabled()) return;
        // The path is dropped while the agent is still enabled, so no old route is left for the
        // next time it is switched on.
        if (!enabled) agent->ResetPath();
        agent->SetEnabled(enabled);
    }
}

// Clearing the two events drops the listeners of the previous visit, so a reused customer does not
// call them again. The venue is kept, and the seat itself is not told anything.
void CinemaCustomer::ResetValues() {
    if (Scene* scene = GetScene()) scene->Service<TweenSystem>().KillAll(GetNode());
    onSatisfied.Clear();
    onStandFromChair.Clear();
    SetChair(nullptr);
    m_Satisfaction = 0;
    IsOnTarget = HasPaid = HasTicket = false;
    IsInQueue = true;
    // The -1 lets GenerateRequest draw again; a drawn 0 is a real request for nothing.
    ColaRequest = PopcornRequest = -1;
}

void CinemaCustomer::LoadDefault() {
    Character::LoadDefault();
    ResetValues();
}

// Without a movement controller this returns early and onComplete is not called.
void CinemaCustomer::ForceMoveOnPoint(glm::vec3 point, glm::vec3 euler, std::function<void()> onComplete) {
    IsOnTarget = false;
    MovementController* controller = Controller();
    if (!controller) return;
    EnableAgent(true);
    // The walk may outlast the customer, so the callback holds a Ref and checks it instead of
    // capturing this.
    Ref<CinemaCustomer> self = this;
    controller->MoveOnTarget(
        point,
        [self, euler, done = std::move(onComplete)] {
            CinemaCustomer* customer = self.Get();
            if (!customer) return;
            MovementController* mover = customer->Controller();
            if (NavAgent* agent = mover ? mover->GetAgent() : nullptr) agent->ResetPath();
            if (Scene* scene = customer->GetScene()) {
                TweenSystem& tweens = scene->Service<TweenSystem>();
                // Earlier tweens on the node are stopped first so that none competes with the
                // turn.
                tweens.KillAll(customer->GetNode());
                tweens.Rotate(customer->GetNode(), euler, TURN_TIME, Space::World, RotatePath::Shortest)
                    .SetEase(Ease::Linear);
            }
            // Set as the turn starts, not when it ends, and before the callback, which may
            // therefore rely on it.
            customer->IsOnTarget = true;
            if (done) done();
        },
        nullptr);
}

void CinemaCustomer::GenerateRequest() {
    // ColaRequest alone tells whether both requests are drawn, since the two are set together.
    if (ColaRequest != -1) return;
    Random& random = GetScene()->GetRandom();
    const auto& settings = static_cast<const CinemaCustomerConfig&>(Settings());
    ColaRequest = settings.GetRandomRequest(random);
    PopcornRequest = settings.GetRandomRequest(random);
}

void CinemaCustomer::MoveToChair() {
    CustomerVenue* venue = Venue();
    CustomerSeat* seat = venue ? venue->FirstFreeSeat() : nullptr;
    IsInQueue = false;
    SetMood(MoodType::None);
    // The seat is held from departure, so nobody else can take it during the walk. Chair() stays
    // null until arrival, so a save made on the way names no seat and loading it picks one afresh
    // through MoveToChair.
    if (!seat || !seat->Occupy(*this)) {
        Log::Error("Customer {} has no free seat to go to; it leaves", GetNode().Name());
        MoveToExit();
        return;
    }
    Node* approach = seat->ApproachPoint();
    const Node& at = approach ? *approach : seat->SeatComponent().GetNode();
    Ref<CinemaCustomer> self = this;
    Ref<Component> seatRef = &seat->SeatComponent();
    ForceMoveOnPoint(at.GetTransform().Position(), at.GetTransform().EulerAngles(), [self, seatRef, seat] {
        CinemaCustomer* customer = self.Get();
        // The raw seat pointer is used only after seatRef shows that its component still exists.
        if (!customer || !seatRef) return;
        seat->OnCustomerOnChair(nullptr);
        customer->SetChair(seat);
    });
}

void CinemaCustomer::OnSitOnChair(CustomerSeat& chair) {
    SetChair(&chair);
    EnableAgent(false); // the seat places a seated customer
    if (CharacterAnimator* animator = Animator.Get()) animator->DoSit(true);
    CustomerVenue* venue = Venue();
    // The mood is set from the projector's present state, because the customer may sit down while
    // it is already off. Having no venue counts as off.
    OnProjector(venue && venue->IsProjectorPlaying());
}

void CinemaCustomer::OnProjector(bool isActive) {
    SetMood(isActive ? MoodType::None : MoodType::ProjectorIsOff);
}

void CinemaCustomer::Advance(float amount) {
    // IsOnTarget is false during a walk, so walking adds no progress, and a customer that has
    // finished cannot finish twice.
    if (IsSatisfied() || !IsOnTarget) return;
    const float watching = static_cast<const CinemaCustomerConfig&>(Settings()).WatchingTime;
    // With a WatchingTime of 10, an amount of 0.5 adds 0.05, so about twenty such calls fill the
    // progress. A time of zero or less finishes in one call.
    const float step = watching > 0 ? amount / watching : 1.0f;
    m_Satisfaction = std::clamp(m_Satisfaction + step, 0.0f, 1.0f);
    if (!IsSatisfied()) return;
    // Snaps a sum that rounding left just short to exactly 1.
    m_Satisfaction = 1;
    if (CharacterAnimator* animator = Animator.Get()) animator->DoSit(false);
    SetMood(MoodType::None);
    if (CustomerSeat* chair = Chair()) {
        // The seat is freed and onStandFromChair raised before MoveToExit, which clears the link
        // to the chair.
        chair->FreeUp();
        onStandFromChair(*this);
    } else {
        Log::Error("Chair cannot be null!!!");
    }
    MoveToExit();
    onSatisfied(*this);
}

void CinemaCustomer::OnWaitNoChair() {
    SetMood(MoodType::NoMoreChairs);
}

void CinemaCustomer::OnWaitDirty() {
    SetMood(MoodType::AllChairsDirty);
}

void CinemaCustomer::OnWaitNoTicket() {
    SetMood(MoodType::NoTickets);
}

void CinemaCustomer::MoveToExit() {
    // Drops only the customer's own link; Advance has already called FreeUp on the seat by then.
    SetChair(nullptr);
    IsInQueue = false;
    CustomerVenue* venue = Venue();
    Node* exit = venue ? venue->ExitNode() : nullptr;
    if (!exit) {
        Log::Error("Customer {} has no exit to walk to; it leaves at once", GetNode().Name());
        // With nowhere to walk, the customer goes straight back to the pool rather than standing
        // in the hall for good.
        ObjectPool::ReturnInPool(*this);
        return;
    }
    StartRoutine(WalkOut(exit));
}

Routine CinemaCustomer::WalkOut(Ref<Node> exit) {
    // A customer stepping off its seat walks once it stands on the floor again.
    while (GetScene()->Service<TweenSystem>().IsTweening(GetNode()))
        co_await WaitNextFrame{};
    // Frames may have passed in the wait above, so the exit is checked again before use.
    if (!exit) co_return;
    Ref<CinemaCustomer> self = this;
    ForceMoveOnPoint(exit->GetTransform().Position(), exit->GetTransform().EulerAngles(), [self] {
        if (CinemaCustomer* gone = self.Get()) ObjectPool::ReturnInPool(*gone);
    });
}

void CinemaCustomer::OnPoolSpawn() {
    Character::OnPoolSpawn();
    ResetValues();
    if (MoodController* bubble = moodController.Get()) bubble->Load();
}

// Undoes OnPoolSpawn in reverse: the customer's own state, snacks and bubble go first, the base
// class last.
void CinemaCustomer::OnPoolReturn() {
    ResetValues();
    // Whatever is still in its hands goes back with it, so the next visitor starts empty-handed.
    if (MultiStackInventory* hands = Hands())
        while (Item* item = hands->IsEmpty() ? nullptr : hands->Take(false))
            ObjectPool::ReturnInPool(*item);
    if (MoodController* bubble = moodController.Get()) bubble->Release();
    Character::OnPoolReturn();
}

void CinemaCustomer::OnStart() {
    MovementController* controller = Controller();
    if (!controller) return;
    // A loaded record may already have seated the customer, and a seated one must keep its agent
    // off.
    if (!Chair()) EnableAgent(true);
    const CharacterConfig& settings = Settings();
    controller->SetStats(*this, settings.TurnSpeed, settings.Acceleration, settings.Deceleration);
}

void CinemaCustomer::LoadFromMemory(const CustomerSave& save) {
    Character::LoadFromMemory(save);
    IsInQueue = save.IsInQueue;
    // The record has no separate ticket flag, so a customer that has paid is restored as holding
    // its ticket.
    HasPaid = HasTicket = save.HasPaid;
    m_Satisfaction = std::clamp(save.Progress, 0.0f, 1.0f);
    ColaRequest = save.ColaRequest;
    PopcornRequest = save.PopcornRequest;
    if (MultiStackInventory* hands = Hands()) {
        // Snacks return to the hands only if the customer has paid and not begun watching. After
        // that the seat has taken them, and even a progress of 0.001 leaves the hands at their
        // default.
        if (HasPaid && ApproximatelyZero(m_Satisfaction))
            hands->LoadFromMemory(save.InventorySave);
        else
            hands->LoadDefault();
    }
    // A customer in line stops here; putting it back on a place in the queue is left to the
    // caller.
    if (IsInQueue) return;
    if (IsSatisfied()) {
        MoveToExit();
        return;
    }
    CustomerVenue* venue = Venue();
    CustomerSeat* seat =
        venue && !save.OccupiedChair.empty() ? venue->SeatNamed(save.OccupiedChair) : nullptr;
    // The customer is put directly on its saved seat without walking, so IsOnTarget is set by
    // hand; Advance would ignore it otherwise.
    if (seat && seat->Occupy(*this)) {
        OnSitOnChair(*seat);
        IsOnTarget = true;
        return;
    }
    // Reached when no seat was saved, or when the saved one is unknown or taken.
    MoveToChair();
}

CustomerSave CinemaCustomer::GetCustomerSave() const {
    CustomerSave save;
    // Copies just the position and rotation part; the customer's own fields follow.
    static_cast<CharacterSave&>(save) = GetSaveFile();
    if (MultiStackInventory* hands = Hands()) save.InventorySave = hands->GetSaveFile();
    save.Progress = m_Satisfaction;
    save.HasPaid = HasPaid;
    save.IsInQueue = IsInQueue;
    if (CustomerSeat* chair = Chair()) save.OccupiedChair = chair->SeatIdentifier();
    save.ColaRequest = ColaRequest;
    save.PopcornRequest = PopcornRequest;
    return save;
}

bool CinemaCustomer::LoadFromText(std::string_view text, std::string& error) {
    CustomerSave save;
    // A record that cannot be read leaves the customer as it was.
    if (!ReadSaveRecord(text, save, error)) return false;
    LoadFromMemory(save);
    return true;
}

} // namespace mq
