/*
 * Holds what a building saves: its level and whether its prerequisite has been built.
 */
#pragma once
#include "game/core/save/save_record.h"

namespace mq {

struct BuildingSave {
    int Level = 0;
    bool PrerequisiteIsBuilt = false;
};
MQ_SAVE_RECORD(BuildingSave, Level, PrerequisiteIsBuilt)

} // namespace mq
