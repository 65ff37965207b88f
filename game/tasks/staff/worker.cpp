#include "game/tasks/staff/worker.h"

#include "engine/scene/node.h"

namespace mq {

MQ_REGISTER_COMPONENT(Worker);

void Worker::Turn(bool on) {
    GetNode().SetActive(on);
}

bool Worker::IsOn() const {
    return GetNode().IsActiveSelf();
}

void Worker::Interact() {
    static const int interaction = Animator::ParameterId("Interaction");
    if (animator) animator->SetTrigger(interaction);
}

} // namespace mq
