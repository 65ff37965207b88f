#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace mq::tweening {

// No slot: the end of a list, or a link not made.
inline constexpr uint32_t NONE = 0xFFFFFFFFu;

// Fixed-size slots handed out by index. Storage comes in chunks that never move, so a slot
// stays where it is while callbacks run and new slots are taken; the pool only allocates
// when it has to add a chunk.
template <class T>
class SlotPool {
public:
    static constexpr uint32_t CHUNK = 256;

    T& operator[](uint32_t i) { return m_Chunks[i / CHUNK][i % CHUNK]; }
    const T& operator[](uint32_t i) const { return m_Chunks[i / CHUNK][i % CHUNK]; }

    size_t Capacity() const { return m_Chunks.size() * CHUNK; }
    size_t InUse() const { return Capacity() - m_Free.size(); }
    bool Full() const { return m_Free.empty(); }

    void Reserve(size_t count) {
        while (Capacity() < count)
            AddChunk();
    }
    uint32_t Acquire() {
        if (m_Free.empty()) AddChunk();
        uint32_t i = m_Free.back();
        m_Free.pop_back();
        return i;
    }
    void Release(uint32_t i) { m_Free.push_back(i); }

private:
    void AddChunk() {
        auto base = static_cast<uint32_t>(Capacity());
        m_Chunks.push_back(std::make_unique<T[]>(CHUNK));
        m_Free.reserve(Capacity());
        // Low indices are handed out first.
        for (uint32_t i = CHUNK; i-- > 0;)
            m_Free.push_back(base + i);
    }

    std::vector<std::unique_ptr<T[]>> m_Chunks;
    std::vector<uint32_t> m_Free;
};

} // namespace mq::tweening
