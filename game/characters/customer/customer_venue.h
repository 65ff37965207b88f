#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/component.h"

namespace mq {

class CinemaCustomer;
class Node;
struct UpgradeInfo;

// A seat as the customer who takes it sees it. The hall's seats are these; a customer only
// reserves one, walks to it, is sat down by it and stands up from it.
class CustomerSeat {
public:
    virtual ~CustomerSeat() = default;
    // Holds the seat for the customer; false when someone holds it already.
    virtual bool Occupy(CinemaCustomer& customer) = 0;
    // Where the customer stands before sitting down and after standing up.
    virtual Node* ApproachPoint() const = 0;
    // The customer has arrived at the approach point: the seat takes its snacks and sits it.
    virtual void OnCustomerOnChair(std::function<void()> onComplete) = 0;
    // The customer stands up; its snacks on the seat turn into trash.
    virtual void FreeUp() = 0;
    virtual std::string SeatIdentifier() const = 0;
    virtual Component& SeatComponent() = 0;
};

// The hall as its customers see it: how fast they walk, where they leave, which seat they take
// and whether the film is on.
class CustomerVenue {
public:
    virtual ~CustomerVenue() = default;
    virtual UpgradeInfo* WalkingSpeed() = 0;
    virtual Node* ExitNode() const = 0;
    // The first seat in the hall's order that is built, not held and clean; null when none.
    virtual CustomerSeat* FirstFreeSeat() = 0;
    // The seat saved under that identifier; null when there is none.
    virtual CustomerSeat* SeatNamed(std::string_view identifier) = 0;
    virtual bool IsProjectorPlaying() const = 0;
    virtual Component& VenueComponent() = 0;
};

} // namespace mq
