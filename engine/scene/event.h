#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace mq {

namespace detail {

// The handler list of one event, as a subscription reaches it: through a weak reference that
// expires with the event.
class HandlerSet {
public:
    virtual ~HandlerSet() = default;
    virtual void Remove(uint64_t id) = 0;
};

// Handler ids are unique across all events, so a handler copied from one event into another
// never answers to a subscription of the second.
inline uint64_t NextHandlerId() {
    static std::atomic<uint64_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace detail

class Subscription;
template <class... Args>
class Event;

// What Subscribe hands back. Kept in a Subscription, the handler ends with its owner; dropped,
// the handler stays for the event's whole life (fine for a subscriber that outlives the event).
class EventLink {
private:
    EventLink(std::weak_ptr<detail::HandlerSet> set, uint64_t id) : m_Set(std::move(set)), m_Id(id) {}
    template <class... Args>
    friend class Event;
    friend class Subscription;
    template <class... Args>
    class Event;

    std::weak_ptr<detail::HandlerSet> m_Set;
    uint64_t m_Id;
};

// Keeps one handler on one event and takes it off when it is destroyed, reset or assigned
// another. It reaches the event through a checked reference, so an event that is gone first
// is fine. Movable, not copyable.
class Subscription {
public:
    Subscription() = default;
    Subscription(EventLink link) : m_Set(std::move(link.m_Set)), m_Id(link.m_Id) {}
    Subscription(Subscription&& other) noexcept
        : m_Set(std::move(other.m_Set)), m_Id(std::exchange(other.m_Id, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            m_Set = std::move(other.m_Set);
            m_Id = std::exchange(other.m_Id, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    // Whether the handler is still on a live event.
    explicit operator bool() const { return m_Id != 0 && !m_Set.expired(); }

    // Takes the handler off now; nothing when it is off already or the event is gone.
    void Reset() {
        if (std::shared_ptr<detail::HandlerSet> set = m_Set.lock()) set->Remove(m_Id);
        m_Set.reset();
        m_Id = 0;
    }

private:
    std::weak_ptr<detail::HandlerSet> m_Set;
    uint64_t m_Id = 0;
};

// A multicast callback. Raising works on a snapshot of the handlers: a handler may
// subscribe, unsubscribe or clear during the raise, and the raise in progress still calls
// exactly the handlers that were subscribed when it began. The list is copied only when it
// changes during a raise, so an ordinary raise does not allocate.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    EventLink Subscribe(Handler handler) {
        if (!m_Set) m_Set = std::make_shared<Set>();
        const uint64_t id = detail::NextHandlerId();
        m_Set->Writable().push_back({id, std::move(handler)});
        return EventLink(m_Set, id);
    }

    void Clear() {
        if (!Empty()) m_Set->Writable().clear();
    }

    // Replaces this event's handlers by the ones `other` has now; later changes to either
    // event do not reach the other (records whose copies keep their subscribers).
    void CopyHandlersFrom(const Event& other) {
        if (!other.m_Set) {
            Clear();
            return;
        }
        if (!m_Set) m_Set = std::make_shared<Set>();
        m_Set->list = other.m_Set->list;
    }

    bool Empty() const { return Count() == 0; }
    size_t Count() const { return m_Set && m_Set->list ? m_Set->list->size() : 0; }

    void Raise(Args... args) const {
        if (Empty()) return;
        std::shared_ptr<const List> snapshot = m_Set->list; // keeps this list alive while handlers run
        for (const Entry& e : *snapshot)
            e.handler(args...);
    }

    void operator()(Args... args) const { Raise(args...); }

private:
    struct Entry {
        uint64_t id;
        Handler handler;
    };
    using List = std::vector<Entry>;

    struct Set final : detail::HandlerSet {
        // Copy-on-write: a raise in progress holds a second reference to the list.
        List& Writable() {
            if (!list)
                list = std::make_shared<List>();
            else if (list.use_count() > 1)
                list = std::make_shared<List>(*list);
            return *list;
        }
        void Remove(uint64_t id) override {
            for (size_t i = 0; list && i < list->size(); ++i)
                if ((*list)[i].id == id) {
                    List& writable = Writable();
                    writable.erase(writable.begin() + static_cast<std::ptrdiff_t>(i));
                    return;
                }
        }
        std::shared_ptr<List> list;
    };

    std::shared_ptr<Set> m_Set;
};

} // namespace mq
