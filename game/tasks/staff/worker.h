#pragma once
#include "engine/anim/animator.h"
#include "engine/library/ref_codec.h"
#include "engine/scene/component.h"

namespace mq {

// The staff figure at a station's desk: hidden until the station is staffed, then shown, and
// it gestures each time it works.
class Worker : public Component {
    MQ_COMPONENT(Worker)
public:
    Ref<Animator> animator;
    static void Describe(Fields<Worker>& f) { f.Add("animator", &Worker::animator); }

    // Shows or hides the figure.
    void Turn(bool on);
    bool IsOn() const;
    // One working gesture ("Interaction").
    void Interact();
};

} // namespace mq
