// The item kinds without behaviour of their own, made loadable by name.
#include "game/items/resource_item.h"
#include "game/items/trash.h"
#include "game/items/use_item.h"

namespace mq {

MQ_REGISTER_COMPONENT(UseItem);
MQ_REGISTER_COMPONENT(ResourceItem);
MQ_REGISTER_COMPONENT(Trash);

} // namespace mq
