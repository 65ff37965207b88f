#include "engine/render/light.h"

namespace mq {

MQ_REGISTER_COMPONENT(Light);

} // namespace mq
