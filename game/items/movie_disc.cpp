/*
 * Checks the film number, stores it and then swaps the disc's material to match.
 */
#include "game/items/movie_disc.h"

#include "engine/core/log.h"

namespace mq {

MQ_REGISTER_COMPONENT(MovieDisc);

bool MovieDisc::CaptureMovie(MovieType typeToSet) {
    const int film = static_cast<int>(typeToSet);
    if (film < static_cast<int>(MovieType::InferiorMan) || film > static_cast<int>(MovieType::RobAndTerry)) {
        Log::Error("Disc {} cannot record film {}: only InferiorMan, Demonzilla and RobAndTerry exist",
                   GetNode().Name(), film);
        return false;
    }
    type = typeToSet;
    // Films count from 1 and materials from 0, so Demonzilla (2) shows diskMaterials[1].
    const size_t index = static_cast<size_t>(film - 1);
    if (!discRenderer || index >= diskMaterials.size() || !diskMaterials[index]) {
        Log::Error("Disc {} has no renderer or no material for {}; its look stays as it was",
                   GetNode().Name(), EnumName(typeToSet));
        // The film is already stored here, so the recording counts as done even without a new
        // look.
        return true;
    }
    discRenderer->material = diskMaterials[index];
    return true;
}

} // namespace mq
