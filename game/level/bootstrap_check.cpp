/*
 * Stops the run at load time when the bootstrap scene has no component to start the game, with an
 * error that begins with the file's name.
 */
#include "game/level/bootstrap_check.h"

#include <string>

#include "game/core/pool/object_pool.h"
#include "game/level/game.h"
#include "game/level/game_manager.h"

namespace mq {

void RequireGameManager(const Node& scene, std::string_view file) {
    if (scene.GetComponentInChildren<GameManager>(true)) return;
    throw LoadError(
        std::string(file) +
        ": at (root): expected a GameManager somewhere in the bootstrap scene, which starts the game; "
        "there is none");
}

} // namespace mq
