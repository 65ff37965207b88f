/*
 * Turns the animator's state into limb rotations. Each late tick TargetPose works out a pose of
 * turns relative to rest from the animator's parameters, clip and phase, and Settle blends each
 * limb towards it. Both steps build on the rest transforms that OnCreate records, so the limbs
 * must still be in their rest pose when it runs. The smoothing has no state of its own: it
 * continues from the local transforms the nodes already have.
 */
#include "game/characters/figure_pose.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/scene/node.h"
#include "game/characters/character_animator.h"

namespace mq {

MQ_REGISTER_COMPONENT(FigurePose);

namespace {
constexpr float TAU = 6.28318530718f;
constexpr float PI = 3.14159265359f;
const glm::vec3 HANGING{0, -1, 0}; // a limb at rest hangs down from its joint

// Positive degrees swing a hanging limb forwards (towards +z).
glm::quat Swing(float degrees) {
    // A positive turn about +x carries -y towards -z, hence the negation: Swing(90) points a
    // hanging limb along +z.
    return glm::angleAxis(glm::radians(-degrees), glm::vec3(1, 0, 0));
}
// Positive degrees lift a hanging limb out to the +x side.
glm::quat Raise(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
}
glm::quat Turn(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

// The shortest turn that takes unit vector a onto unit vector b.
glm::quat FromTo(glm::vec3 a, glm::vec3 b) {
    float d = glm::dot(a, b);
    // For opposite vectors both the cross product and 1 + d vanish, leaving nothing to normalise,
    // so a half turn about some perpendicular axis is used. The axis is crossed with z when a lies
    // close to x.
    if (d < -0.9999f) {
        glm::vec3 axis =
            std::abs(a.x) < 0.9f ? glm::cross(a, glm::vec3(1, 0, 0)) : glm::cross(a, glm::vec3(0, 0, 1));
        return glm::angleAxis(PI, glm::normalize(axis));
    }
    glm::vec3 c = glm::cross(a, b);
    // Cosine and sine of the full angle, with 1 added to the cosine, give the half-angle
    // quaternion once normalised. Perpendicular vectors give (1, c) with c of length 1, which is a
    // 90 degree turn.
    return glm::normalize(glm::quat(1 + d, c.x, c.y, c.z));
}
} // namespace

void FigurePose::OnCreate() {
    if (!anim) anim = GetComponent<Animator>();
    auto keep = [](const Ref<Node>& node, Rest& rest) {
        if (!node) return;
        rest.position = node->GetTransform().LocalPosition();
        rest.rotation = node->GetTransform().LocalRotation();
    };
    keep(hips, m_Hips);
    keep(head, m_Head);
    keep(leftArm, m_LeftArm);
    keep(rightArm, m_RightArm);
    keep(leftLeg, m_LeftLeg);
    keep(rightLeg, m_RightLeg);
}

glm::quat FigurePose::Reach(const Node& limb, const Rest& rest, glm::vec3 world) const {
    const Transform& t = limb.GetTransform();
    glm::vec3 toTarget = world - t.Position();
    // A target on the joint itself gives no direction to normalise.
    if (glm::dot(toTarget, toTarget) < 1e-8f) return glm::quat(1, 0, 0, 0);
    const Transform* parent = t.Parent();
    glm::quat parentRotation = parent ? parent->Rotation() : glm::quat(1, 0, 0, 0);
    // The direction is brought into the frame the limb has at rest, because Settle applies the
    // result as rest.rotation * relative.
    glm::vec3 inRest = glm::inverse(parentRotation * rest.rotation) * glm::normalize(toTarget);
    return FromTo(HANGING, inRest);
}

FigurePose::Pose FigurePose::TargetPose() const {
    Pose pose;
    const Animator* a = anim.Get();
    // Without an animator the default pose lets the figure settle at rest.
    if (!a) return pose;
    const CharacterAnimParams& params = CharacterAnimParams::Get();
    const float speed = std::clamp(a->GetFloat(params.Speed), 0.0f, 1.0f);
    const bool carrying = a->GetBool(params.IsCarrying);
    const bool sitting = a->GetBool(params.Sitting);
    const AnimationClipConfig* clip = a->CurrentClip();
    const std::string_view clipName = clip ? std::string_view(clip->name) : std::string_view();
    const float phase = a->Phase();

    if (sitting) {
        pose.hipsOffset.y = -sitDrop;
        pose.leftLeg = pose.rightLeg = Swing(90);
        pose.leftArm = pose.rightArm = Swing(30);
    } else {
        // One stride per clip loop: the legs swing opposite each other, each arm against its leg.
        const float walk = clipName == walkClip ? speed : 0.0f;
        // At phase 0.25 and full speed swing is 1: with the default angles the left leg is 32
        // degrees forward, the right leg 32 back and the left arm 28 back.
        const float swing = std::sin(TAU * phase) * walk;
        pose.leftLeg = Swing(legSwing * swing);
        pose.rightLeg = Swing(-legSwing * swing);
        pose.leftArm = Swing(-armSwing * swing);
        pose.rightArm = Swing(armSwing * swing);
        // Highest at phases 0 and 0.5, when the legs pass each other, and back at rest height when
        // they are furthest apart.
        pose.hipsOffset.y = bobHeight * walk * std::abs(std::cos(TAU * phase));
    }

    // Carrying replaces the arms set above, sitting or walking, and comes before the one-shot
    // clips, which do not show meanwhile.
    if (carrying) {
        // Arms forward under the pile; a pinned hand reaches for its grip.
        auto hold = [&](const Ref<Node>& arm, const Rest& rest, Hand hand, glm::quat& out) {
            out = Swing(carryPitch);
            const HandGoal& goal = a->GetHandGoal(hand);
            if (arm && goal.positionWeight > 0)
                out = glm::slerp(out, Reach(*arm, rest, goal.position), std::min(goal.positionWeight, 1.0f));
        };
        hold(leftArm, m_LeftArm, Hand::Left, pose.leftArm);
        hold(rightArm, m_RightArm, Hand::Right, pose.rightArm);
    } else if (clipName == idleVariationClip) {
        // Both curves are zero at phase 0 and 1, so the clip starts and ends at the rest pose.
        if (a->GetInt(params.IdleEventId) == 0)
            pose.head = Turn(45 * std::sin(TAU * phase)); // a look around
        else
            pose.leftArm = pose.rightArm = Swing(165 * std::sin(PI * phase)); // a stretch
    } else if (clipName == interactionClip) {
        pose.rightArm = Swing(85 * std::sin(PI * phase)); // a hand held out
    } else if (clipName == waveClip) {
        // The arm rises during the first quarter of the clip and then stays up: lift is about 0.71
        // at phase 0.125 and 1 from 0.25 on.
        const float lift = std::sin(PI * std::min(phase * 4, 1.0f) * 0.5f);
        pose.rightArm = Raise(lift * (150 + 15 * std::sin(3 * TAU * phase)));
    }
    return pose;
}

void FigurePose::Settle(Node* limb, const Rest& rest, glm::quat relative, float blend) const {
    if (!limb) return;
    Transform& t = limb->GetTransform();
    // Each result is the next frame's starting point, so it is normalised to keep rounding errors
    // from building up.
    t.SetLocalRotation(glm::normalize(glm::slerp(t.LocalRotation(), rest.rotation * relative, blend)));
}

void FigurePose::OnLateTick(float dt) {
    const Pose pose = TargetPose();
    // The exponential makes settling independent of the frame rate: at sharpness 18 and 60 frames
    // a second about 26% of the remaining way is covered each frame. The first tick uses 1 and
    // snaps straight into the pose.
    const float blend = m_Posed ? 1.0f - std::exp(-poseSharpness * dt) : 1.0f;
    m_Posed = true;
    if (Node* h = hips.Get()) {
        Transform& t = h->GetTransform();
        t.SetLocalPosition(glm::mix(t.LocalPosition(), m_Hips.position + pose.hipsOffset, blend));
    }
    Settle(head.Get(), m_Head, pose.head, blend);
    Settle(leftArm.Get(), m_LeftArm, pose.leftArm, blend);
    Settle(rightArm.Get(), m_RightArm, pose.rightArm, blend);
    Settle(leftLeg.Get(), m_LeftLeg, pose.leftLeg, blend);
    Settle(rightLeg.Get(), m_RightLeg, pose.rightLeg, blend);
}

} // namespace mq
