#pragma once
#include <cstdint>
#include <vector>

#include "engine/tween/tween_pool.h"

namespace mq::tweening {

// Target key → the tweens made for it, as a list threaded through the tween records, so
// killing or asking about one target costs only that target's tweens. Open addressing with
// linear probing; it allocates only when it grows.
class KeyIndex {
public:
    struct Entry {
        const void* key = nullptr;
        uint32_t head = NONE; // oldest tween for the key
        uint32_t tail = NONE; // newest
    };

    void Reserve(size_t keys);
    Entry* Find(const void* key);
    const Entry* Find(const void* key) const { return const_cast<KeyIndex*>(this)->Find(key); }
    Entry& FindOrAdd(const void* key);
    void Remove(const void* key);

private:
    size_t Home(const void* key) const;
    void Grow();

    std::vector<Entry> m_Slots;
    size_t m_Count = 0;
    int m_Shift = 64;
};

} // namespace mq::tweening
