#pragma once

namespace mq {

// What a bubble over a customer, the projector or the shipping counter says. The values index
// the mood table of MoodControllerConfig.
enum class MoodType : int {
    None = -1,
    NoMoreChairs = 0,
    AllChairsDirty = 1,
    NoMoreDiscs = 2,
    ProjectorIsOff = 3,
    MovieIsGood = 4,
    NoTickets = 5,
};

inline constexpr int MOOD_TYPE_COUNT = 6;

} // namespace mq
