/*
 * Keeps the tutorial's place between runs as a single stage index.
 */
#pragma once
#include "game/core/save/save_record.h"

namespace mq {

struct TutorialSave {
    int Stage = 0;
};
MQ_SAVE_RECORD(TutorialSave, Stage)

} // namespace mq
