#pragma once
#include "engine/scene/event.h"

namespace mq {

// An event for copyable records: a copy starts with the subscribers its source has at the
// time of copying; after that the two are independent.
template <class... Args>
class CopyableEvent : public Event<Args...> {
public:
    CopyableEvent() = default;
    CopyableEvent(const CopyableEvent& other) : Event<Args...>() { this->CopyHandlersFrom(other); }
    CopyableEvent& operator=(const CopyableEvent& other) {
        if (this != &other) this->CopyHandlersFrom(other);
        return *this;
    }
};

} // namespace mq
