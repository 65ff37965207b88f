#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mq::tweening {

// No slot: the end of a list, or a link not made.
inline constexpr uint32_t NONE = 0xFFFFFFFFu;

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
