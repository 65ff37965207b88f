/*
 * Runs the floating progress display. Turn applies the fill and the visibility first and, when
 * showing, goes on to the target, the icon and the connection. ConnectedPoint reads the target's
 * position anew at each call, so the answer follows a target that moves.
 */
#include "game/characters/player/interaction_display.h"

#include "engine/core/log.h"

namespace mq {

MQ_REGISTER_COMPONENT(InteractionDisplay);

std::optional<UiIcon> InteractionDisplayConfig::GetSplitIcon(int n) const {
    if (n < 1 || n > static_cast<int>(splitIcons.size())) return std::nullopt;
    return splitIcons[static_cast<size_t>(n - 1)];
}

void InteractionDisplay::OnCreate() {
    if (!connection) connection = GetComponent<CanvasConnection>();
}

void InteractionDisplay::SetProgress(float progress) {
    // Not-a-number fails the first comparison and so ends up as 0.
    m_Progress = progress > 0 ? (progress < 1 ? progress : 1.0f) : 0.0f;
    if (UiImage* fill = fillImage.Get()) fill->SetFillAmount(m_Progress);
}

void InteractionDisplay::Turn(bool isActive, float progress, int splitSize, Node* target) {
    SetProgress(progress);
    GetNode().SetActive(isActive);
    if (!isActive) return;
    // Stored before Connect, so ConnectedPoint already answers for the new target when the
    // connection asks.
    m_Target = target;
    if (UiImage* split = splitImage.Get()) {
        // A missing config and a number outside the list end the same way: an error is logged and
        // the previous picture stays.
        if (std::optional<UiIcon> icon = config ? config->GetSplitIcon(splitSize) : std::nullopt)
            split->icon = *icon;
        else
            Log::Error("InteractionDisplay {} has no split icon {}", GetNode().Name(), splitSize);
    }
    CanvasConnection* follower = connection.Get();
    if (!follower) {
        Log::Error("InteractionDisplay {} has no connection to keep it over its target", GetNode().Name());
        return;
    }
    // Without a target there is no point to float over: it stays where it is.
    if (m_Target)
        follower->Connect(*this);
    else
        follower->Disconnect();
}

glm::vec3 InteractionDisplay::ConnectedPoint() const {
    const Node* target = m_Target.Get();
    return target ? target->GetTransform().Position() : GetTransform().Position();
}

} // namespace mq
