#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace mq {

using EventToken = uint64_t;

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

    EventToken Subscribe(Handler handler) {
        EventToken token = ++m_NextToken;
        Writable().push_back({token, std::move(handler)});
        return token;
    }

    void Unsubscribe(EventToken token) {
        if (!m_List) return;
        auto& list = Writable();
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->token == token) {
                list.erase(it);
                return;
            }
        }
    }

    void Clear() {
        if (m_List && !m_List->empty()) Writable().clear();
    }

    // Replaces this event's handlers by the ones `other` has now; later changes to either
    // event do not reach the other (records whose copies keep their subscribers).
    void CopyHandlersFrom(const Event& other) {
        m_List = other.m_List;
        m_NextToken = std::max(m_NextToken, other.m_NextToken);
    }

    bool Empty() const { return !m_List || m_List->empty(); }
    size_t Count() const { return m_List ? m_List->size() : 0; }

    void Raise(Args... args) const {
        if (!m_List || m_List->empty()) return;
        std::shared_ptr<const List> snapshot = m_List; // keeps this list alive while handlers run
        for (const Entry& e : *snapshot)
            e.handler(args...);
    }

    void operator()(Args... args) const { Raise(args...); }

private:
    struct Entry {
        EventToken token;
        Handler handler;
    };
    using List = std::vector<Entry>;

    // Copy-on-write: a raise in progress holds a second reference to the list.
    List& Writable() {
        if (!m_List)
            m_List = std::make_shared<List>();
        else if (m_List.use_count() > 1)
            m_List = std::make_shared<List>(*m_List);
        return *m_List;
    }

    std::shared_ptr<List> m_List;
    EventToken m_NextToken = 0;
};

} // namespace mq
