#pragma once
#include "engine/scene/component.h"
#include "engine/ui/ui_text.h"

namespace mq {

// The frame-rate label: once a second it shows how many frames were drawn in that second,
// as "60 fps".
class ShowFPS : public Component {
    MQ_COMPONENT(ShowFPS)
public:
    Ref<UiText> txt; // this node's label if not set
    static void Describe(Fields<ShowFPS>& f) { f.Add("txt", &ShowFPS::txt); }

    int FrameCount() const { return frameCount; }

    void OnStart() override;

private:
    Routine CountLoop();

    int frameCount = 0; // frames drawn in the last whole second
};

} // namespace mq
