#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mq {

// Turns a touch device's finger identifiers (arbitrary 64-bit numbers) into the small pointer
// numbers the game sees: the first finger down is 0, the next 1, and a lifted finger's number
// goes to the next finger that comes down.
class TouchIds {
public:
    // The number for a finger coming down; the same number again if it is already down.
    int Press(int64_t finger);
    // The number of a finger that is down, or -1 for an unknown finger.
    int Find(int64_t finger) const;
    // Frees the finger's number and returns it, or -1 for an unknown finger.
    int Lift(int64_t finger);
    void Clear() { m_Fingers.clear(); }
    size_t Count() const { return m_Fingers.size(); }

private:
    struct Entry {
        int64_t finger;
        int id;
    };
    std::vector<Entry> m_Fingers;
};

} // namespace mq
