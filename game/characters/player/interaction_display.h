#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/library/ref_codec.h"
#include "engine/scene/component.h"
#include "engine/ui/ui_image.h"
#include "game/presentation/indicators/canvas_connection.h"

namespace mq {

// The pictures of the progress display: split icon n (from 1) is element n - 1.
struct InteractionDisplayConfig {
    static constexpr std::string_view TYPE_NAME = "InteractionDisplayConfig";
    std::vector<UiIcon> splitIcons;
    static void Describe(Fields<InteractionDisplayConfig>& f) {
        f.Add("splitIcons", &InteractionDisplayConfig::splitIcons);
    }
    // None when n is outside the list.
    std::optional<UiIcon> GetSplitIcon(int n) const;
};

// The small progress display that floats over the player while a station serves it. Stations
// show it with Turn(true, 0, 1, player.InteractionTarget), fill it through SetProgress, and
// hide it when the service ends. It is a screen element; while shown its connection keeps it
// over its target point.
class InteractionDisplay : public Component, public ICanvasConnection {
    MQ_COMPONENT(InteractionDisplay)
public:
    const InteractionDisplayConfig* config = nullptr;
    Ref<UiImage> splitImage;
    Ref<UiImage> fillImage;
    Ref<CanvasConnection> connection; // null: the one on the display's own object
    static void Describe(Fields<InteractionDisplay>& f) {
        f.Add("config", &InteractionDisplay::config)
            .Add("connection", &InteractionDisplay::connection)
            .Add("splitImage", &InteractionDisplay::splitImage)
            .Add("fillImage", &InteractionDisplay::fillImage);
    }

    // Sets the progress and shows or hides the display. Showing remembers the target, shows
    // split icon `splitSize` and connects the display to the target; hiding leaves the target
    // as it was.
    void Turn(bool isActive, float progress, int splitSize, Node* target);
    float Progress() const { return m_Progress; }
    // Clamped to [0, 1]; not-a-number counts as 0.
    void SetProgress(float progress);
    // Where the display floats: the target's world position (the display's own without one).
    glm::vec3 ConnectedPoint() const override;
    Node* Target() const { return m_Target.Get(); }
    bool IsShown() const { return GetNode().IsActiveSelf(); }

    void OnCreate() override;

private:
    Ref<Node> m_Target;
    float m_Progress = 0;
};

} // namespace mq
