#pragma once
#include "game/buildings/building_save.h"

namespace mq {

// The projector's record: its building values and the seconds of the current disc still to
// play (0 when it is dark).
struct CinemaProjectorSave : BuildingSave {
    float TimeLeft = 0;
};
MQ_SAVE_RECORD(CinemaProjectorSave, Level, PrerequisiteIsBuilt, TimeLeft)

} // namespace mq
