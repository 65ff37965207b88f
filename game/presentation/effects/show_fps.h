#pragma once
#include "engine/library/ref_codec.h"
#include "engine/scene/component.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"

namespace mq {

// The frame-rate label: once a second it shows how many frames were drawn in that second,
// as "60 fps". Until the first second has been counted it shows nothing, its backdrop
// included.
class ShowFPS : public Component {
    MQ_COMPONENT(ShowFPS)
public:
    Ref<UiText> txt;       // this node's label if not set
    Ref<UiImage> backdrop; // optional: the box behind the reading
    static void Describe(Fields<ShowFPS>& f) {
        f.Add("txt", &ShowFPS::txt).Add("backdrop", &ShowFPS::backdrop);
    }

    int FrameCount() const { return frameCount; }

    void OnStart() override;

private:
    Routine CountLoop();
    void ShowBackdrop(bool shown);

    int frameCount = 0; // frames drawn in the last whole second
};

} // namespace mq
