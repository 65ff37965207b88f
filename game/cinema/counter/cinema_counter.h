#pragma once
#include <cstdint>
#include <functional>

#include "engine/library/ref_codec.h"
#include "game/buildings/worker_building.h"
#include "game/cinema/counter/cinema_counter_config.h"
#include "game/items/stack/resource_stack.h"

namespace mq {

class CinemaCustomer;

// The ticket desk at the head of the line. It serves the head customer once a free seat exists:
// hands over the popcorn and cola the counter's level sells, takes the money onto its cash pile,
// flies a ticket to the customer and sends it to its seat, which moves the line up. Below level
// 2 the player serves by standing still in its zone for a 2 s ring; from level 2 its staff
// serves by itself. While the head customer cannot be served its bubble says why.
class CinemaCounter : public WorkerBuilding {
    MQ_COMPONENT(CinemaCounter)
public:
    static constexpr float LOOP_TIME = 0.1f; // the player routine's and the snacks' pace

    const CinemaCounterConfig* config = nullptr;
    Ref<ResourceStack> cashStack;
    Ref<Node> ticketPoint;
    Ref<Node> colaObject;    // the cola machine, shown once cola sells
    Ref<Node> popcornObject; // the popcorn machine
    Ref<Node> colaPoint;
    Ref<Node> popcornPoint;
    static void Describe(Fields<CinemaCounter>& f) {
        f.Add("Config", &CinemaCounter::config);
        DescribeWorkerBuilding(f);
        f.Add("cashStack", &CinemaCounter::cashStack)
            .Add("ticketPoint", &CinemaCounter::ticketPoint)
            .Add("colaObject", &CinemaCounter::colaObject)
            .Add("popcornObject", &CinemaCounter::popcornObject)
            .Add("colaPoint", &CinemaCounter::colaPoint)
            .Add("popcornPoint", &CinemaCounter::popcornPoint);
    }

    const BuildingConfig& Config() const override;
    const CinemaCounterConfig& CounterConfig() const;
    bool StartBuilt() const override { return true; }
    bool ColaUnlocked() const { return m_Level >= CounterConfig().ColaUnlockLevel; }
    bool PopcornUnlocked() const { return m_Level >= CounterConfig().PopcornUnlockLevel; }
    bool IsPaying() const { return m_IsPaying; }
    // Tickets handed over since the level started.
    uint64_t Served() const { return m_Served; }

    // How far the player's ring is: 1 or more once it is full.
    float Progress() const;
    float NormalizedProgress() const override;
    bool IsInteracting() const override { return m_IsInteracting; }
    void SetInteracting(bool interacting) override { m_IsInteracting = interacting; }

    // One level up; a snack machine unlocked by it appears with a burst and a sound.
    void Upgrade() override;
    // Shows the machines of the snacks on sale (never hides them).
    void TrySetFactories();

    // Starts serving `customer`; `player` is null when the staff serves.
    void GetPaid(CinemaCustomer& customer, Player* player);
    void SendTicket(CinemaCustomer& customer, Player* player);
    void SendCustomer(CinemaCustomer& customer);
    // Hands snacks of one kind to the inventory, one every LOOP_TIME, until it holds `amountToTake`.
    Routine SendLoop(int amountToTake, Node* point, ItemVersion version, BaseInventory& inventory,
                     std::function<void()> onComplete);

protected:
    void SetValues() override;
    Routine PlayerLoop() override;
    Routine InteractionLoop() override;

private:
    double Now() const;
    // The head customer, when it has arrived at its place.
    CinemaCustomer* WaitingHead() const;
    void ShowRing(bool on);
    void HandOver(CinemaCustomer& customer, Player* player);
    void Pay(CinemaCustomer& customer, Player* player);

    bool m_IsPaying = false;
    bool m_IsInteracting = false;
    double m_LastInteractionTime = -100;
    uint64_t m_Served = 0;
};

} // namespace mq
