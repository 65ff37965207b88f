/*
 * Keeps a hall supplied with customers, answers questions about its chairs, opens building sites
 * for them one by one, and saves and restores who is inside. CustomerSpawnLoop puts new customers
 * in the line once the counter is built and the tutorial flag is set; seats are then looked up
 * through GetChairBy and its wrappers. Saving and loading depend on each other: GetSaveFile writes
 * customers in an order that LoadFromMemory relies on when it hands out seats and places in the
 * line.
 */
#include "game/cinema/hall/cinema.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/rotation.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_system.h"
#include "game/characters/customer/cinema_customer.h"
#include "game/cinema/counter/cinema_counter.h"
#include "game/core/pool/object_pool.h"
#include "game/core/tutorial_progress.h"

namespace mq {

MQ_REGISTER_COMPONENT(Cinema);

namespace {
constexpr float SITE_APPEAR_TIME = 1.0f;
} // namespace

void Cinema::OnCreate() {
    // The hall levels its own copy, so setting a level leaves the config's value alone.
    if (config) CustomerSpeed = config->CustomerSpeed.Clone();
    CustomerSpeed.SetLevel(0);
}

void Cinema::OnStart() {
    OnBuild(false);
    StartRoutine(CustomerSpawnLoop());
    if (TaskSubmitter* cleaning = trashSubmitter.Get()) cleaning->ActivateTask();
    if (TutorialProgress* tutorial = TutorialProgress::Instance()) {
        // The stage may already be past the opening when the hall starts, so it is checked once
        // before waiting for changes.
        FollowTutorial(*tutorial);
        m_StageChanges = tutorial->onStageComplete.Subscribe([this] {
            if (TutorialProgress* t = TutorialProgress::Instance()) FollowTutorial(*t);
        });
    }
}

// This never lowers the flag, unlike LoadFromMemory, which assigns the saved value.
void Cinema::FollowTutorial(const TutorialProgress& tutorial) {
    if (tutorial.Stage() >= OPENING_STAGE) reachedRequireTutorialStage = true;
}

Routine Cinema::CustomerSpawnLoop() {
    while (true) {
        const glm::vec2 delay = config ? config->CustomerIntakeDelay : glm::vec2(1, 2);
        // The two ends may come in either order, and negatives count as 0: (3, 1) gives 1 to 3 s,
        // and (-1, 2) gives 0 to 2 s.
        const float low = std::max(0.0f, std::min(delay.x, delay.y));
        const float high = std::max(low, std::max(delay.x, delay.y));
        // A zero pause would let a customer in every frame; one frame is the least.
        co_await WaitSeconds{std::max(GetScene()->GetRandom().Range(low, high), 1e-3f)};
        const CinemaCounter* counter = Counter.Get();
        const mq::CustomerQueue* line = CustomerQueue.Get();
        if (counter && counter->IsBuilt() && line && line->HasSpace() && reachedRequireTutorialStage)
            SpawnCustomer();
    }
}

const CinemaCustomer* Cinema::RandomTemplate() {
    if (!config || config->customerTemplates.empty()) {
        Log::Error("The hall {} has no customer templates", GetNode().Name());
        return nullptr;
    }
    const auto& templates = config->customerTemplates;
    // The result indexes the list, so Range must leave out its upper end: 3 templates give 0, 1 or
    // 2.
    const int pick = GetScene()->GetRandom().Range(0, static_cast<int>(templates.size()));
    const CinemaCustomer* chosen = templates[static_cast<size_t>(pick)].Get();
    if (!chosen) Log::Error("The hall {}: customer template {} is missing", GetNode().Name(), pick);
    return chosen;
}

// Shared by new and restored customers, so both have their venue set before their state is loaded.
// Without an entrance or a parent node the hall's own node serves.
CinemaCustomer* Cinema::SpawnAtEntrance(const CinemaCustomer& customerTemplate) {
    const Transform* at = EntrancePoint ? &EntrancePoint->GetTransform() : &GetTransform();
    Node* parent = CustomerParent ? CustomerParent.Get() : &GetNode();
    CinemaCustomer* customer =
        ObjectPool::SpawnObject(customerTemplate, at->Position(), at->Rotation(), parent);
    if (customer) customer->SetVenue(*this);
    return customer;
}

// Does not look for space itself: CustomerSpawnLoop has already tested HasSpace. The customer's
// state is loaded before it joins the line.
CinemaCustomer* Cinema::SpawnCustomer() {
    const CinemaCustomer* chosen = RandomTemplate();
    if (!chosen) return nullptr;
    CinemaCustomer* customer = SpawnAtEntrance(*chosen);
    if (!customer) return nullptr;
    customer->LoadDefault();
    if (mq::CustomerQueue* line = CustomerQueue.Get()) line->EnqueueCustomer(*customer);
    return customer;
}

// Chairs are tried in list order and the first match wins, so the order of Chairs decides between
// equals.
CinemaChair* Cinema::GetChairBy(const ChairCondition& condition) const {
    for (const Ref<CinemaChair>& ref : Chairs)
        if (CinemaChair* chair = ref.Get(); chair && condition(*chair)) return chair;
    return nullptr;
}

CinemaChair* Cinema::GetClosestChair(glm::vec3 position, const ChairCondition& condition) const {
    CinemaChair* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const Ref<CinemaChair>& ref : Chairs) {
        CinemaChair* chair = ref.Get();
        if (!chair || !condition(*chair)) continue;
        // Squared distances sort the same as real ones and need no root: an offset of (3, 0, 4)
        // gives 25. On a tie the chair earlier in the list stays.
        const glm::vec3 d = chair->ApproachPoint()->GetTransform().Position() - position;
        if (const float distance = glm::dot(d, d); distance < bestDistance) {
            bestDistance = distance;
            best = chair;
        }
    }
    return best;
}

CinemaChair* Cinema::FindClosestDirtyChair(const Character& character) const {
    CinemaChair* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    const glm::vec3 from = character.GetTransform().Position();
    for (const Ref<CinemaChair>& ref : Chairs) {
        CinemaChair* chair = ref.Get();
        if (!chair || !chair->IsDirty()) continue;
        // Measured to the chair itself, where GetClosestChair measures to its approach point.
        const glm::vec3 d = chair->GetTransform().Position() - from;
        if (const float distance = glm::dot(d, d); distance < bestDistance) {
            bestDistance = distance;
            best = chair;
        }
    }
    return best;
}

bool Cinema::CheckIfAnyChairDirty() const {
    return GetChairBy([](const CinemaChair& chair) { return chair.IsDirty(); }) != nullptr;
}

// The priority is the count of dirty chairs, so it is 0 when there is nothing to clean and grows
// by one with each.
int Cinema::CheckPriorityForClearingChairs() const {
    int dirty = 0;
    for (const Ref<CinemaChair>& ref : Chairs)
        if (const CinemaChair* chair = ref.Get(); chair && chair->IsDirty()) ++dirty;
    return dirty;
}

CinemaChair* Cinema::FreeChair() const {
    return GetChairBy([](const CinemaChair& chair) { return chair.IsBuilt() && chair.CantSit(); });
}

bool Cinema::HasCleanChair() const {
    return GetChairBy([](const CinemaChair& chair) { return !chair.IsDirty(); }) != nullptr;
}

CustomerSeat* Cinema::SeatNamed(std::string_view identifier) {
    return GetChairBy(
        [identifier](const CinemaChair& chair) { return chair.SaveFileIdentifier() == identifier; });
}

bool Cinema::IsProjectorPlaying() const {
    const CinemaProjector* projector = Projector.Get();
    return projector && projector->IsActive();
}

// Moves the site to the first unbuilt chair in list order. Completion calls this again, so chairs
// are offered one at a time until none is left and the site closes.
void Cinema::OnBuild(bool reset) {
    Builder* site = chairBuilder.Get();
    if (!site) return;
    CinemaChair* next = GetChairBy([](const CinemaChair& chair) { return !chair.IsBuilt(); });
    if (!next) {
        site->Close();
        return;
    }
    site->GetTransform().SetPosition(next->GetTransform().Position());
    site->SetBuilding(*next, reset);
    site->GetTransform().SetLocalScale(0.0f);
    GetScene()->Service<TweenSystem>().Scale(site->GetNode(), 1.0f, SITE_APPEAR_TIME).SetEase(Ease::OutBack);
    Ref<Cinema> self = this;
    site->onComplete.Subscribe([self](Builder&, Building&) {
        if (Cinema* hall = self.Get()) hall->OnBuild(true);
    });
}

size_t Cinema::Capacity() const {
    // The line, the seats, and as many again walking out from the seats.
    const size_t places = CustomerQueue ? CustomerQueue->Points().size() : 0;
    // Unbuilt chairs count too: 8 places and 10 chairs give 28.
    return places + 2 * Chairs.size();
}

// Returns false when the record must be dropped; values that can be mended are corrected in `save`
// and logged. An error text from a successful read is only logged.
bool Cinema::ReadCustomer(const nlohmann::json& record, size_t index, CustomerSave& save) {
    std::string error;
    if (!ReadSaveRecord(record.dump(), save, error)) {
        Log::Error("__Cinema: customer record {} cannot be read ({}); it is dropped", index, error);
        return false;
    }
    if (!error.empty()) Log::Error("__Cinema: customer record {}: {}", index, error);
    if (save.Progress < 0) {
        Log::Error("__Cinema: customer record {} has a negative progress {}; it is dropped", index,
                   save.Progress);
        return false;
    }
    if (save.Progress > 1) {
        Log::Error("__Cinema: customer record {} has a progress of {}; it is read as 1", index,
                   save.Progress);
        save.Progress = 1;
    }
    // A request past what any customer asks for would have the counter hand over snacks for ever.
    const CinemaCustomer* looks =
        config && !config->customerTemplates.empty() ? config->customerTemplates[0].Get() : nullptr;
    // The upper end is exclusive: with 3, requests of -1 to 2 stand, and 3 becomes -1, which asks
    // afresh. The max below keeps 0 valid when the end is 0 or less.
    const int most = looks ? static_cast<const CinemaCustomerConfig&>(looks->Settings()).requestSize.y : 3;
    for (int* request : {&save.ColaRequest, &save.PopcornRequest})
        if (*request < -1 || *request >= std::max(most, 1)) {
            Log::Error("__Cinema: customer record {} asks for {} snacks; it asks afresh", index, *request);
            *request = -1;
        }
    // A named seat matters only below a progress of 1 and outside the line. Records are placed as
    // the list is read, so an earlier one may already hold the seat.
    if (!save.IsInQueue && save.Progress < 1 && !save.OccupiedChair.empty()) {
        const CinemaChair* seat = static_cast<CinemaChair*>(SeatNamed(save.OccupiedChair));
        const char* problem = !seat                ? "does not exist"
                              : !seat->IsBuilt()   ? "is not built"
                              : seat->IsOccupied() ? "is already taken"
                                                   : nullptr;
        if (problem) {
            Log::Error("__Cinema: customer record {} names seat \"{}\", which {}; it is dropped", index,
                       save.OccupiedChair, problem);
            return false;
        }
    }
    return true;
}

bool Cinema::PlaceCustomer(const CustomerSave& save, size_t index) {
    mq::CustomerQueue* line = CustomerQueue.Get();
    // Tested before spawning, so a customer without a place never appears; a hall without a line
    // counts as full.
    if (save.IsInQueue && !(line && line->HasSpace())) {
        Log::Error("__Cinema: customer record {} waits in a line that is full; it is dropped", index);
        return false;
    }
    // The template is drawn afresh and not taken from the record, so a customer's looks may change
    // over a load.
    const CinemaCustomer* chosen = RandomTemplate();
    CinemaCustomer* customer = chosen ? SpawnAtEntrance(*chosen) : nullptr;
    if (!customer) return false;
    customer->LoadFromMemory(save);
    if (customer->IsInQueue) line->EnqueueCustomer(*customer);
    return true;
}

void Cinema::LoadFromMemory(const CinemaSave& save) {
    const size_t capacity = Capacity();
    const size_t count = save.CustomerSaves.size();
    if (count > capacity)
        Log::Error("__Cinema: {} customer records are more than the hall holds ({}); the last {} are dropped",
                   count, capacity, count - capacity);
    // Someone who was walking to a seat that is no longer free must not push ahead of the saved
    // line, nor take a place one of its customers needs: it goes behind them, or out.
    std::vector<std::pair<size_t, CustomerSave>> seatless;
    for (size_t i = 0; i < count && i < capacity; ++i) {
        CustomerSave record;
        if (!ReadCustomer(save.CustomerSaves[i], i, record)) continue;
        const bool walkingToSeat = !record.IsInQueue && record.Progress < 1 && record.OccupiedChair.empty();
        // GetSaveFile writes customers with a chair first, so they are placed before FreeChair is
        // asked on behalf of the walkers.
        if (walkingToSeat && !FreeChair())
            seatless.emplace_back(i, std::move(record));
        else
            PlaceCustomer(record, i);
    }
    const mq::CustomerQueue* line = CustomerQueue.Get();
    for (auto& [i, record] : seatless) {
        if (line && line->HasSpace()) {
            Log::Warning("__Cinema: customer record {} walked to a seat, and no seat is free; it waits at "
                         "the end of the line",
                         i);
            record.IsInQueue = true;
        } else {
            Log::Warning("__Cinema: customer record {} walked to a seat, and no seat is free; it leaves", i);
            // From a progress of 1 on, a customer is no longer treated as needing a seat.
            record.Progress = 1;
        }
        PlaceCustomer(record, i);
    }
    reachedRequireTutorialStage = save.ReachedTutorialStage;
}

CinemaSave Cinema::GetSaveFile() {
    CinemaSave save;
    m_Collected.clear();
    GetNode().GetComponentsInChildren(m_Collected, false);
    const mq::CustomerQueue* line = CustomerQueue.Get();
    auto inLine = [line](const CinemaCustomer* c) {
        return line && std::any_of(line->Customers.begin(), line->Customers.end(),
                                   [c](const Ref<CinemaCustomer>& q) { return q.Get() == c; });
    };
    auto write = [&save](CinemaCustomer& c) {
        // With exceptions off, text that does not parse gives a discarded value instead of
        // throwing.
        save.CustomerSaves.push_back(nlohmann::json::parse(c.SaveToText(), nullptr, false));
    };
    // Three groups in a fixed order: those with a chair, those with neither a chair nor a place in
    // the line, then the line in its own order. Loading drops records past Capacity from the end
    // and queues customers in record order, so the line must come last and must not be shuffled.
    for (CinemaCustomer* c : m_Collected)
        if (c->Chair()) write(*c);
    for (CinemaCustomer* c : m_Collected)
        if (!c->Chair() && !inLine(c)) write(*c);
    // The line is read from Customers because the order of m_Collected need not match the places
    // in it.
    if (line)
        for (const Ref<CinemaCustomer>& ref : line->Customers)
            if (CinemaCustomer* c = ref.Get(); c && c->GetNode().IsActiveInHierarchy()) write(*c);
    save.ReachedTutorialStage = reachedRequireTutorialStage;
    return save;
}

} // namespace mq
