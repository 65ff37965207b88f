#pragma once
#include <cstdint>

namespace mq {

// What a component keeps of the routines it has started: the head of their list, which runs
// through the scheduler's slots. Only the scheduler reads or changes it.
class RoutineOwner {
public:
    static constexpr uint32_t NONE = 0xFFFFFFFFu;
    bool HasRoutines() const { return m_First != NONE; }

private:
    friend class RoutineScheduler;
    uint32_t m_First = NONE;
};

} // namespace mq
