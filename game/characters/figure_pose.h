#pragma once
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/animator.h"
#include "engine/library/ref_codec.h"
#include "engine/scene/component.h"

namespace mq {

// Poses a figure built from primitives (hips, torso, head, two arms, two legs) from what its
// Animator says, every late frame after the animator has advanced: the walk cycle swings legs
// and arms with the walking clip's phase and the "Speed" parameter, "IsCarrying" holds the arms
// forward, reaching for the hand goals when they are pinned, "Sitting" lowers the hips and
// bends the legs, and the one-shot clips (idle variations, the hand-over, waving) move the head
// and arms. Limbs are nodes whose origin is their joint (shoulder, hip) and which hang down
// along their -y axis at rest.
class FigurePose : public Component {
    MQ_COMPONENT(FigurePose)
public:
    Ref<Animator> anim; // the one on this object when not set
    Ref<Node> hips, head, leftArm, rightArm, leftLeg, rightLeg;
    std::string walkClip = "Walk";
    std::string idleVariationClip = "IdleVariation";
    std::string interactionClip = "Interaction";
    std::string waveClip = "WaveHands";
    float legSwing = 32;      // degrees either side at full speed
    float armSwing = 28;      // degrees
    float bobHeight = 0.04f;  // hips rise twice a stride
    float carryPitch = 70;    // arms held forward while carrying, degrees
    float sitDrop = 0.4f;     // how far the hips go down to sit
    float poseSharpness = 18; // how quickly limbs settle into a new pose (per second)
    static void Describe(Fields<FigurePose>& f) {
        f.Add("anim", &FigurePose::anim)
            .Add("hips", &FigurePose::hips)
            .Add("head", &FigurePose::head)
            .Add("leftArm", &FigurePose::leftArm)
            .Add("rightArm", &FigurePose::rightArm)
            .Add("leftLeg", &FigurePose::leftLeg)
            .Add("rightLeg", &FigurePose::rightLeg)
            .Add("walkClip", &FigurePose::walkClip)
            .Add("idleVariationClip", &FigurePose::idleVariationClip)
            .Add("interactionClip", &FigurePose::interactionClip)
            .Add("waveClip", &FigurePose::waveClip)
            .Add("legSwing", &FigurePose::legSwing)
            .Add("armSwing", &FigurePose::armSwing)
            .Add("bobHeight", &FigurePose::bobHeight)
            .Add("carryPitch", &FigurePose::carryPitch)
            .Add("sitDrop", &FigurePose::sitDrop)
            .Add("poseSharpness", &FigurePose::poseSharpness);
    }

    // The pose the animator asks for now, before settling.
    struct Pose {
        glm::vec3 hipsOffset{0}; // from the hips' rest position
        glm::quat head{1, 0, 0, 0};
        glm::quat leftArm{1, 0, 0, 0}, rightArm{1, 0, 0, 0};
        glm::quat leftLeg{1, 0, 0, 0}, rightLeg{1, 0, 0, 0};
    };
    Pose TargetPose() const;

    void OnCreate() override;
    void OnLateTick(float dt) override;

private:
    struct Rest {
        glm::vec3 position{0};
        glm::quat rotation{1, 0, 0, 0};
    };
    // A limb's turn, relative to its rest, that points it from its joint at a world point.
    glm::quat Reach(const Node& limb, const Rest& rest, glm::vec3 world) const;
    void Settle(Node* limb, const Rest& rest, glm::quat relative, float blend) const;

    Rest m_Hips, m_Head, m_LeftArm, m_RightArm, m_LeftLeg, m_RightLeg;
    bool m_Posed = false;
};

} // namespace mq
