#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/library/ref_codec.h"
#include "engine/scene/component.h"
#include "engine/scene/event.h"

namespace mq {

// One step of the guided first game. A stage is authored inside the tutorial with its hint and
// camera settings, is handed the stations it is about through its Load call, and when started
// focuses the player on one target: the arrow over it, the camera gliding there and back, the
// screen pointer towards it, every other construction site and upgrade pad switched off, and
// a completion test hooked to the target. It raises onComplete once, when the test passes.
class TutorialStage {
public:
    std::string Hint = "Tutorial"; // empty: no hint panel and no arrow
    float StageDelay = 0;          // real seconds before it starts after the previous stage
    bool CameraZoom = true;        // show the target with a camera glide first
    float CameraLockDuration = 1;  // seconds the camera stays on the target
    float CameraLockDistance = 0.7f;
    bool ArrowOffset = false;
    glm::vec3 offset{0}; // the arrow's offset from its target, with ArrowOffset

    template <class Self>
    static void DescribeStage(Fields<Self>& f) {
        f.Add("Hint", &TutorialStage::Hint)
            .Add("StageDelay", &TutorialStage::StageDelay)
            .Add("CameraZoom", &TutorialStage::CameraZoom)
            .Add("CameraLockDuration", &TutorialStage::CameraLockDuration)
            .Add("CameraLockDistance", &TutorialStage::CameraLockDistance)
            .Add("ArrowOffset", &TutorialStage::ArrowOffset)
            .Add("offset", &TutorialStage::offset);
    }

    TutorialStage() = default;
    TutorialStage(const TutorialStage&) = delete;
    TutorialStage& operator=(const TutorialStage&) = delete;
    virtual ~TutorialStage() = default;

    bool StageStarted = false;
    Ref<Node> ArrowTarget; // set by the stage when it starts

    Event<> onComplete;

    // `host` runs the stage's timed steps; the tutorial director.
    void SetHost(Component& host) { m_Host = &host; }
    virtual void OnStageStart() { StageStarted = true; }
    virtual void OnStageUpdate() {}
    // Completes the stage without the player (a debugging aid of the director).
    virtual void OnStageSkip() = 0;

protected:
    // Raises onComplete and drops its subscribers and the stage's hooks, so a later event of
    // the same target never completes the stage again.
    void Complete();
    // The common start: the pointer hidden, the camera's glide to `target` (which pops up
    // with `doAppear`) after which the pointer points at it, or without the glide the pointer
    // at once when `pointWithoutZoom`; then every site and pad off but `keepOn`.
    void Guide(Node& target, bool doAppear, const std::vector<const Component*>& keepOn,
               bool pointWithoutZoom = true);
    // Points the screen pointer at `target`; hides it with null.
    static void PointAt(Node* target);
    void Hook(Subscription subscription) { m_Hooks.push_back(std::move(subscription)); }
    Component* Host() const { return m_Host.Get(); }

private:
    std::vector<Subscription> m_Hooks;
    Ref<Component> m_Host;
};

} // namespace mq
