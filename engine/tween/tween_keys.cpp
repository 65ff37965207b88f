/*
 * Finds entries by address in a hash table with linear probing. At most half the slots are filled,
 * so a probe always meets an empty one; a null key marks those, so keys must not be null. Adding
 * and removing can move entries, so pointers to them do not last.
 */
#include "engine/tween/tween_keys.h"

#include <bit>

namespace mq::tweening {

size_t KeyIndex::Home(const void* key) const {
    // Fibonacci hashing of the address; its low bits are alignment and carry nothing.
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(key) * 0x9E3779B97F4A7C15ull) >> m_Shift);
}

void KeyIndex::Reserve(size_t keys) {
    // Keeps the size a power of two for the masks: 9 keys need 18 slots and get 32.
    size_t wanted = std::bit_ceil(keys * 2 < 16 ? size_t{16} : keys * 2);
    if (wanted <= m_Slots.size()) return;
    std::vector<Entry> old;
    old.swap(m_Slots);
    m_Slots.assign(wanted, Entry{});
    // Home keeps only the top bits: 16 slots give a shift of 60, leaving 4.
    m_Shift = 64 - std::countr_zero(wanted);
    m_Count = 0;
    for (const Entry& e : old)
        if (e.key) FindOrAdd(e.key) = e;
}

void KeyIndex::Grow() {
    // Passing the slot count as the key count doubles the table.
    Reserve(m_Slots.size());
}

KeyIndex::Entry* KeyIndex::Find(const void* key) {
    if (m_Slots.empty()) return nullptr;
    const size_t mask = m_Slots.size() - 1;
    for (size_t i = Home(key);; i = (i + 1) & mask) {
        if (m_Slots[i].key == key) return &m_Slots[i];
        if (!m_Slots[i].key) return nullptr;
    }
}

KeyIndex::Entry& KeyIndex::FindOrAdd(const void* key) {
    if ((m_Count + 1) * 2 > m_Slots.size()) Grow();
    const size_t mask = m_Slots.size() - 1;
    for (size_t i = Home(key);; i = (i + 1) & mask) {
        if (m_Slots[i].key == key) return m_Slots[i];
        if (!m_Slots[i].key) {
            ++m_Count;
            m_Slots[i].key = key;
            return m_Slots[i];
        }
    }
}

void KeyIndex::Remove(const void* key) {
    Entry* e = Find(key);
    if (!e) return;
    const size_t mask = m_Slots.size() - 1;
    size_t hole = static_cast<size_t>(e - m_Slots.data());
    m_Slots[hole] = Entry{};
    --m_Count;
    // Pull later entries of the same run back so every key stays reachable from its home.
    for (size_t j = (hole + 1) & mask; m_Slots[j].key; j = (j + 1) & mask) {
        size_t home = Home(m_Slots[j].key);
        // An entry may move only if its home is not past the hole on the way to j. The second case
        // handles a wrapped run: with hole 14 and j 1, home 13 moves but home 15 stays.
        bool movable = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
        if (!movable) continue;
        m_Slots[hole] = m_Slots[j];
        m_Slots[j] = Entry{};
        hole = j;
    }
}

} // namespace mq::tweening
