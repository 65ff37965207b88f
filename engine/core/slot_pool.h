#pragma once
#include <cassert>
#include <concepts>
#include <cstdint>
#include <memory>
#include <vector>

namespace mq {

// A handle to a slot of a SlotPool: the slot's index and the generation it had when it was
// handed out. The default handle names nothing.
struct SlotId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const SlotId&) const = default;
};

// A slot type may keep its generation itself, next to the fields read with it. Other slots'
// generations sit in an array of their own, so the slots keep their size and packing.
template <class T>
concept CarriesGeneration = requires(T t) {
    { t.generation } -> std::same_as<uint32_t&>;
};

// For a slot that keeps its generation itself: turns away the handles given out so far while
// the slot stays taken (the step keeps the parity that tells taken slots from free ones).
template <CarriesGeneration T>
void RenewGeneration(T& slot) {
    slot.generation += 2;
}

// Slots handed out by index and reused once given back, newest given back first. Every hand-out
// and every release moves a slot's generation on (odd while in use), so a handle kept past its
// release no longer matches: Find answers null for it, and using it through Get or Release is
// a fault, caught by an assert in debug builds. Free slots keep their values until handed out
// again. The pool allocates only when it grows.
//
// Slots sit in one array, or, when STABLE, in chunks that never move, so a slot stays where it
// is while callbacks run and new slots are taken.
template <class T, bool STABLE = false>
class SlotPool {
public:
    static constexpr uint32_t CHUNK = 256;

    // Hands out a free slot, or a new one when none is free. Its value is whatever it held last.
    SlotId Acquire() {
        uint32_t index;
        if (!m_Free.empty()) {
            index = m_Free.back();
            m_Free.pop_back();
        } else {
            if (m_Size == Capacity()) Grow();
            index = m_Size++;
        }
        uint32_t& generation = GenerationAt(index);
        ++generation;
        return {index, generation};
    }
    void Release(SlotId id) {
        assert(IsLive(id) && "released a slot that is not in use");
        ++GenerationAt(id.index);
        m_Free.push_back(id.index);
    }

    bool IsLive(SlotId id) const { return id.index < m_Size && GenerationAt(id.index) == id.generation; }
    T* Find(SlotId id) { return IsLive(id) ? &At(id.index) : nullptr; }
    const T* Find(SlotId id) const { return IsLive(id) ? &At(id.index) : nullptr; }
    T& Get(SlotId id) {
        assert(IsLive(id) && "used a stale slot handle");
        return At(id.index);
    }
    const T& Get(SlotId id) const {
        assert(IsLive(id) && "used a stale slot handle");
        return At(id.index);
    }

    // By index, for the owner's own walks over its slots (live or not).
    T& operator[](uint32_t index) { return At(index); }
    const T& operator[](uint32_t index) const { return At(index); }
    bool IsLiveAt(uint32_t index) const { return index < m_Size && (GenerationAt(index) & 1u); }
    // The handle of a slot in use.
    SlotId IdAt(uint32_t index) const {
        assert(IsLiveAt(index) && "asked for the handle of a free slot");
        return {index, GenerationAt(index)};
    }

    // Slots ever handed out (the bound of index walks), and those in use now.
    uint32_t Size() const { return m_Size; }
    uint32_t Count() const { return m_Size - static_cast<uint32_t>(m_Free.size()); }
    size_t Capacity() const {
        if constexpr (STABLE)
            return m_Chunks.size() * CHUNK;
        else
            return m_Slots.size();
    }
    bool Full() const { return m_Free.empty() && m_Size == Capacity(); }
    void Reserve(size_t count) {
        if constexpr (STABLE)
            while (Capacity() < count)
                Grow();
        else if (Capacity() < count)
            m_Slots.resize(count);
        if constexpr (OWN_GENERATIONS) m_Generations.resize(Capacity());
        m_Free.reserve(Capacity());
    }
    // Gives back every slot and starts again from index 0; handles given out before never
    // match again, since slots keep their generations.
    void Clear() {
        for (uint32_t i = 0; i < m_Size; ++i)
            if (IsLiveAt(i)) ++GenerationAt(i);
        m_Free.clear();
        m_Size = 0;
    }

private:
    static constexpr bool OWN_GENERATIONS = !CarriesGeneration<T>;

    T& At(uint32_t index) {
        if constexpr (STABLE)
            return m_Chunks[index / CHUNK][index % CHUNK];
        else
            return m_Slots[index];
    }
    const T& At(uint32_t index) const {
        if constexpr (STABLE)
            return m_Chunks[index / CHUNK][index % CHUNK];
        else
            return m_Slots[index];
    }
    uint32_t& GenerationAt(uint32_t index) {
        if constexpr (OWN_GENERATIONS)
            return m_Generations[index];
        else
            return At(index).generation;
    }
    uint32_t GenerationAt(uint32_t index) const {
        if constexpr (OWN_GENERATIONS)
            return m_Generations[index];
        else
            return At(index).generation;
    }
    void Grow() {
        if constexpr (STABLE)
            m_Chunks.push_back(std::make_unique<T[]>(CHUNK));
        else
            m_Slots.emplace_back();
        if constexpr (OWN_GENERATIONS) m_Generations.resize(Capacity());
    }

    std::vector<T> m_Slots;                     // one array
    std::vector<std::unique_ptr<T[]>> m_Chunks; // STABLE: chunks of CHUNK slots
    std::vector<uint32_t> m_Generations;        // by slot, unless the slots keep their own
    std::vector<uint32_t> m_Free;
    uint32_t m_Size = 0;
};

} // namespace mq
