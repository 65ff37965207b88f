#pragma once
#include <memory>

#include "engine/library/ref_codec.h"
#include "engine/scene/scene.h"
#include "game/rope/rope_body.h"

namespace mq {

// The swaying rope under a carried pile (see RopeBody), as a component on the pile's own node.
// It follows the reference point on the character every frame, takes the worker's results and
// lays the items along the rope in its late step, and registers with the level's rope queue on
// its first frame.
class PointBody : public Component {
    MQ_COMPONENT(PointBody)
public:
    static constexpr int DATA_CASH_SIZE = RopeBody::DATA_CASH_SIZE;

    const PointBodyConfig* config = nullptr;
    Ref<Node> refPoint; // on the character
    float minY = 0;     // floor height for the rope's points
    static void Describe(Fields<PointBody>& f) {
        f.Add("config", &PointBody::config)
            .Add("refPoint", &PointBody::refPoint)
            .Add("minY", &PointBody::minY);
    }

    // As the inventories use the body.
    void Connect(RopeTargets* targets) { Rope().Connect(targets); }
    void RecalculateLength() { Rope().RecalculateLength(); }
    void SetReferenceDistance(float distance) { Rope().SetReferenceDistance(distance); }
    OffsetPoint CalculateNextPoint() { return Rope().CalculateNextPoint(); }
    void TryToResize() { Rope().TryToResize(); }

    // The rope itself, made with the body's configuration on first use.
    RopeBody& Rope();

    void OnStart() override;
    void OnTick(float dt) override;
    void OnLateTick(float dt) override;
    void OnDestroy() override;

private:
    RopeReference Reference() const;

    std::unique_ptr<RopeBody> m_Rope;
};

} // namespace mq
