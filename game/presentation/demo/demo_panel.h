#pragma once
#include "engine/effects/particle_emitter.h"
#include "engine/library/ref_codec.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/event.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"

namespace mq {

// Demo: a small screen interface over the demo level. A label counts the seconds, a fill bar
// goes up and down on a tween, and the button repaints a prop and fires a particle burst.
class DemoPanel : public Component {
    MQ_COMPONENT(DemoPanel)
public:
    Ref<UiText> counter;
    Ref<UiImage> fillBar;
    Ref<UiButton> button;
    Ref<MeshRenderer> paintTarget;
    Ref<ParticleEmitter> burst;
    std::vector<glm::vec4> paints;
    static void Describe(Fields<DemoPanel>& f) {
        f.Add("counter", &DemoPanel::counter)
            .Add("fillBar", &DemoPanel::fillBar)
            .Add("button", &DemoPanel::button)
            .Add("paintTarget", &DemoPanel::paintTarget)
            .Add("burst", &DemoPanel::burst)
            .Add("paints", &DemoPanel::paints);
    }

    void OnStart() override;
    int Clicks() const { return m_Clicks; }

private:
    Routine CountLoop();
    void OnClick();
    int m_Clicks = 0;
    Subscription m_Click;
};

} // namespace mq
