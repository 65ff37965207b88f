#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>

#include <glm/glm.hpp>

#include "engine/core/random.h"
#include "engine/library/ref_codec.h"
#include "engine/scene/event.h"
#include "game/characters/character.h"
#include "game/characters/customer/customer_save.h"
#include "game/characters/customer/customer_venue.h"
#include "game/characters/customer/mood_controller.h"
#include "game/items/inventory/multi_stack_inventory.h"

namespace mq {

// How many of one snack a customer may ask for: min <= n < max.
struct RequestRange {
    int x = 0;
    int y = 3;
    static void Describe(Fields<RequestRange>& f) { f.Add("x", &RequestRange::x).Add("y", &RequestRange::y); }
};

struct CinemaCustomerConfig : CharacterConfig {
    static constexpr std::string_view TYPE_NAME = "CinemaCustomerConfig";

    float WatchingTime = 10; // progress units to finish watching
    RequestRange requestSize;

    CinemaCustomerConfig() {
        TurnSpeed = 720;
        Acceleration = 15;
        Deceleration = 22;
    }
    static void Describe(Fields<CinemaCustomerConfig>& f) {
        DescribeCharacter(f);
        f.Add("WatchingTime", &CinemaCustomerConfig::WatchingTime)
            .Add("requestSize", &CinemaCustomerConfig::requestSize);
    }

    // A uniform draw from the request range; 0 when the range is empty.
    int GetRandomRequest(Random& random) const;
};

// A visitor of the cinema: it joins the line, is served at the counter, walks to its seat,
// watches while the projector plays, stands up leaving its snacks as trash and walks out, back
// into its pool. A bubble over its head says what keeps it waiting.
class CinemaCustomer : public Character {
    MQ_COMPONENT(CinemaCustomer)
public:
    const CinemaCustomerConfig* config = nullptr;
    std::string customerName = "Customer"; // the pool name; each template has its own
    Ref<MoodController> moodController;
    static void Describe(Fields<CinemaCustomer>& f) {
        f.Add("Config", &CinemaCustomer::config);
        DescribeCharacter(f);
        f.Add("customerName", &CinemaCustomer::customerName)
            .Add("moodController", &CinemaCustomer::moodController);
    }

    Event<> onTicketReceived; // raised by the counter when the ticket lands
    Event<CinemaCustomer&> onSatisfied, onStandFromChair;

    bool IsInQueue = true;
    bool IsOnTarget = false; // arrived at its last movement target
    bool HasPaid = false;
    bool HasTicket = false;
    int ColaRequest = -1; // -1: not drawn yet
    int PopcornRequest = -1;

    // The seat it sits on (set once it has arrived there); null otherwise.
    CustomerSeat* Chair() const { return m_ChairRef ? m_Chair : nullptr; }
    float Progress() const { return m_Satisfaction; }
    bool IsSatisfied() const;
    MoodType Mood() const { return moodController ? moodController->Mood() : MoodType::None; }
    // The hand holding that snack; null when the customer has none for it.
    ItemVersionStack* Hand(ItemVersion version) const;
    int Holding(ItemVersion version) const;

    // The hall it visits, told by the hall when it spawns the customer.
    void SetVenue(CustomerVenue& venue);
    CustomerVenue* Venue() const { return m_VenueRef ? m_Venue : nullptr; }

    const CharacterConfig& Settings() const override;
    UpgradeInfo* Speed() const override;
    UpgradeInfo* Capacity() const override { return nullptr; }

    // Stops its tweens and forgets seat, progress, payment and requests: a customer in line.
    void ResetValues();
    void LoadDefault() override;

    // Walks to `point`; on arrival it stands still, turns to `euler` (degrees) in 0.2 s and
    // counts as on target, then `onComplete`.
    void ForceMoveOnPoint(glm::vec3 point, glm::vec3 euler, std::function<void()> onComplete);
    // Draws both snack requests, unless they are drawn already.
    void GenerateRequest();
    // Reserves the first free seat and walks to it, leaving the line.
    void MoveToChair();
    void OnSitOnChair(CustomerSeat& chair);
    void OnProjector(bool isActive);
    // Watching progress; amount / WatchingTime, only while seated. At full progress it stands
    // up and leaves.
    void Advance(float amount);
    void OnWaitNoChair();
    void OnWaitDirty();
    void OnWaitNoTicket();
    void MoveToExit();

    std::string PoolingName() const override { return customerName; }
    void OnPoolSpawn() override;
    void OnPoolReturn() override;
    void OnStart() override;

    const std::type_info& FileType() const override { return typeid(CustomerSave); }
    // Restores the record; the hall has checked that its seat exists and is free.
    void LoadFromMemory(const CustomerSave& save);
    CustomerSave GetCustomerSave() const;
    bool LoadFromText(std::string_view text, std::string& error) override;
    std::string SaveToText() override { return WriteSaveRecord(GetCustomerSave()); }

private:
    static constexpr float TURN_TIME = 0.2f;

    MultiStackInventory* Hands() const;
    void SetMood(MoodType mood);
    void SetChair(CustomerSeat* chair);
    void EnableAgent(bool enabled);
    Routine WalkOut(Ref<Node> exit);

    Ref<Component> m_ChairRef;
    CustomerSeat* m_Chair = nullptr;
    Ref<Component> m_VenueRef;
    CustomerVenue* m_Venue = nullptr;
    float m_Satisfaction = 0;
};

} // namespace mq
