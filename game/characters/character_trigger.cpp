/*
 * Registers CharacterTrigger as a component; its behaviour comes from the Trigger template.
 */
#include "game/characters/character_trigger.h"

namespace mq {

MQ_REGISTER_COMPONENT(CharacterTrigger);

} // namespace mq
