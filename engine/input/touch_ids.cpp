/*
 * Gives each finger the smallest free number by scanning the list of fingers now down, so a lifted
 * finger leaves nothing behind.
 */
#include "engine/input/touch_ids.h"

namespace mq {

int TouchIds::Press(int64_t finger) {
    if (int id = Find(finger); id >= 0) return id;
    auto taken = [this](int id) {
        for (const Entry& e : m_Fingers)
            if (e.id == id) return true;
        return false;
    };
    // With numbers 0 and 2 held, the search stops at 1.
    int id = 0;
    while (taken(id))
        ++id;
    m_Fingers.push_back({finger, id});
    return id;
}

int TouchIds::Find(int64_t finger) const {
    for (const Entry& e : m_Fingers)
        if (e.finger == finger) return e.id;
    return -1;
}

int TouchIds::Lift(int64_t finger) {
    for (auto it = m_Fingers.begin(); it != m_Fingers.end(); ++it) {
        if (it->finger == finger) {
            int id = it->id;
            m_Fingers.erase(it);
            return id;
        }
    }
    return -1;
}

} // namespace mq
