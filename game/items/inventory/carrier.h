#pragma once

namespace mq {

class Node;
struct UpgradeInfo;

// What an inventory needs from the character that carries it. The character component on the
// inventory's object, or on the nearest parent, provides it.
class ICarrier {
public:
    virtual ~ICarrier() = default;

    // The upgrade value whose value is how many items the character can carry; null for a
    // character without a carried pile (a customer).
    virtual const UpgradeInfo* Capacity() const = 0;
    // The player gets the vibration and the pickup sounds.
    virtual bool IsPlayer() const = 0;
    // Switches the carry pose on or off and pins the hands to the given grips (none: free).
    virtual void ToggleCarry(bool carrying, Node* left, Node* right) = 0;
};

} // namespace mq
