#pragma once
#include "engine/scene/component.h"

namespace mq {

// A flat sign or sprite that always faces the way the main camera looks.
class Billboard : public Component {
    MQ_COMPONENT(Billboard)
public:
    static void Describe(Fields<Billboard>&) {}

    void OnStart() override;
    void OnLateTick(float dt) override;

private:
    Ref<Node> m_Camera; // the main camera's object
};

} // namespace mq
