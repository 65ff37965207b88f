/*
 * Registers the trigger component, whose behaviour comes from Trigger<Player>.
 */
#include "game/characters/player/player_trigger.h"

namespace mq {

MQ_REGISTER_COMPONENT(PlayerTrigger);

} // namespace mq
