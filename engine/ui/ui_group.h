#pragma once
#include <algorithm>

#include "engine/scene/component.h"

namespace mq {

// Settings shared by everything under a node: an opacity that multiplies the opacity of every
// element below, and a switch that makes every button and receiver below ignore pointers
// (a non-interactable group lets presses through to whatever lies beneath it).
class UiGroup : public Component {
    MQ_COMPONENT(UiGroup)
public:
    static void Describe(Fields<UiGroup>& f) {
        f.Add("alpha", &UiGroup::alpha);
        f.Add("interactable", &UiGroup::interactable);
    }

    // In [0, 1]; anything else authored or set is clamped (not-a-number counts as 0).
    float Alpha() const { return Clamp(alpha); }
    void SetAlpha(float a) { alpha = Clamp(a); }
    bool IsInteractable() const { return interactable; }
    void SetInteractable(bool on) { interactable = on; }

private:
    static float Clamp(float a) { return a > 0 ? std::min(a, 1.0f) : 0.0f; }
    float alpha = 1;
    bool interactable = true;
};

// Product of the enabled groups' opacities from `node` up to its canvas.
float GroupAlphaOf(const Node& node);
// False when an enabled group from `node` up to its canvas is not interactable.
bool GroupsAllowPointer(const Node& node);

} // namespace mq
