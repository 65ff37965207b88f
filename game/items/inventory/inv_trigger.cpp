/*
 * Registers the pile zone component; its behaviour comes from Trigger.
 */
#include "game/items/inventory/inv_trigger.h"

namespace mq {

MQ_REGISTER_COMPONENT(InvTrigger);

} // namespace mq
