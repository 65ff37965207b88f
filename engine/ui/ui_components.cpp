// Registration of the interface components that need no code of their own.
#include "engine/ui/pointer_receiver.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"

namespace mq {
MQ_REGISTER_COMPONENT(UiButton);
MQ_REGISTER_COMPONENT(UiGroup);
MQ_REGISTER_COMPONENT(UiImage);
MQ_REGISTER_COMPONENT(UiPointerReceiver);
MQ_REGISTER_COMPONENT(UiText);
} // namespace mq
