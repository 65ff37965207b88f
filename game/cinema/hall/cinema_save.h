#pragma once
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/save/save_record.h"

namespace mq {

// The hall's record: every customer in it (seated first, then those walking, then the line
// head first), each kept as its own record so one damaged entry spoils only itself, and
// whether the tutorial has opened the doors.
struct CinemaSave {
    std::vector<nlohmann::json> CustomerSaves;
    bool ReachedTutorialStage = false;
};
MQ_SAVE_RECORD(CinemaSave, CustomerSaves, ReachedTutorialStage)

} // namespace mq
