#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/library/ref_codec.h"
#include "engine/scene/node.h"
#include "engine/tween/tween_system.h"
#include "game/core/pool/pooled_object.h"
#include "game/items/item_config.h"

namespace mq {

// One carried thing of the level: a disc, a cola, a popcorn, a box, a piece of trash, a cash
// bundle or a ticket. Items come from the object pool and go back to it.
//
// An item owns its flights between piles, hands and counters: one hop, usually with a spin,
// whose landing point may be moved while the item is in the air. Every flight starts by
// stopping whatever tweens run on the item, without completing them, so the callbacks of an
// interrupted flight never run. A flight returns its hop; callbacks the caller adds to it run
// after the item's own, so they see the item landed (IsBeingSent false).
class Item : public PooledObject {
    MQ_COMPONENT(Item)
public:
    // Where the hands grip the item when it is the bottom of a carried pile, and the single
    // grip used when one hand holds a small pile.
    Ref<Node> LeftTarget, RightTarget, CentralTarget;

    // End point of the current flight (in the flight's space: parent-local or world) and end
    // orientation of a turning flight (Euler degrees, same space). Writing either during a
    // flight bends the rest of it, and the item lands exactly on the new value.
    glm::vec3 TargetPosition{0};
    glm::vec3 TargetEuler{0};

    template <class Self>
    static void DescribeItem(Fields<Self>& f) {
        f.Add("LeftTarget", &Item::LeftTarget)
            .Add("RightTarget", &Item::RightTarget)
            .Add("CentralTarget", &Item::CentralTarget);
    }
    static void Describe(Fields<Item>& f) {
        f.Add("Config", &Item::m_Config);
        DescribeItem(f);
    }

    // The authored definition. Kinds with a richer definition keep their own record.
    virtual const ItemConfig* ConfigRecord() const { return m_Config; }
    // The definition, or the defaults when none was authored (reported once, on creation).
    const ItemConfig& Config() const;
    mq::ItemVersion ItemVersion() const { return Config().ItemVersion; }
    bool IsBeingSent() const { return m_IsBeingSent; }
    // The hop of the current or last flight.
    Tween CurrentFlight() const { return m_Tween; }

    // Hops to `position` (parent-local when isLocal, else world) with the spin. On landing
    // the spin is finished and every tween on the item stops.
    Tween Send(glm::vec3 position, bool isLocal);
    // Hops to `position` while turning to `euler` (Euler degrees in the same space), no spin.
    Tween Send(glm::vec3 position, glm::vec3 euler, bool isLocal);
    // Hops to `position` with the spin while scaling uniformly to `scaleAmount`. Landing only
    // clears IsBeingSent; the spin and the scale play out.
    Tween Send(glm::vec3 position, float scaleAmount, mq::Ease scaleEase, bool isLocal);
    // As above, to wherever `target` is when the hop ends. With isLocal the target's place is
    // taken in this item's parent space.
    Tween Send(Transform& target, float scaleAmount, mq::Ease scaleEase, bool isLocal);
    // Follows `target` (its local placement when `local`, else world): with `rotate` the item
    // turns to the target's orientation, otherwise it spins. The aim is updated after each
    // step of the hop; the item lands on the target, or where the target was last seen if it
    // is destroyed on the way.
    Tween Send(Transform& target, bool rotate, bool local);

    // The spin of a flight: SpinCount half-turns about the local z axis over the flight.
    // Returns no tween when SpinCount is 0 or less.
    Tween Spin(Transform& trs, const JumpConfig& jumper);

    std::string PoolingName() const override { return Config().PoolName; }
    void OnPoolSpawn() override;
    void OnPoolReturn() override;

    void OnCreate() override;
    void OnDestroy() override;

private:
    TweenSystem* Tweens();
    // Stops the previous flight and aims the new one; false when the item cannot fly.
    bool BeginFlight(glm::vec3 position, bool isLocal);
    // The hop with its displacement step and easing.
    Tween Hop(glm::vec3 position, bool isLocal);
    void ApplyAim();
    void Turn(float progress);
    void Track();
    void Follow();
    void Land();
    void Offset(glm::vec3 delta);
    glm::vec3 PlaceOf(const Node& target, bool local) const;
    glm::vec3 PointInSpace(const Node& target, bool local) const;

    const ItemConfig* m_Config = nullptr;
    TweenSystem* m_Tweens = nullptr;
    Tween m_Tween, m_Spin, m_Turn;
    bool m_IsBeingSent = false;
    bool m_IsLocal = false;

    // The point and orientation the flight was started with; the item is displaced by how far
    // TargetPosition and TargetEuler have moved away from them.
    glm::vec3 m_SentPosition{0};
    glm::vec3 m_SentEuler{0};
    glm::vec3 m_TurnFrom{0}, m_TurnTo{0};

    // A scaling flight onto a transform: the target and where it was last seen.
    Ref<Node> m_Tracked;
    glm::vec3 m_TrackedPoint{0};

    // A following flight: the target, and whether the item turns with it.
    Ref<Node> m_Followed;
    bool m_FollowRotate = false;
};

} // namespace mq
