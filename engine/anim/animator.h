#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/component.h"
#include "engine/scene/event.h"

namespace mq {

enum class AnimParamKind { Float, Int, Bool, Trigger };
template <>
struct EnumNames<AnimParamKind> {
    static constexpr std::string_view NAMES[] = {"Float", "Int", "Bool", "Trigger"};
};

enum class AnimCompare { Greater, Less, Equal, NotEqual, IsTrue, IsFalse };
template <>
struct EnumNames<AnimCompare> {
    static constexpr std::string_view NAMES[] = {"Greater", "Less", "Equal", "NotEqual", "IsTrue", "IsFalse"};
};

// A named moment in a clip: reaching it calls the receivers with its name ("OnFootDown").
struct AnimationEventKey {
    float time = 0;
    std::string name;
    static void Describe(Fields<AnimationEventKey>& f) {
        f.Add("time", &AnimationEventKey::time).Add("name", &AnimationEventKey::name);
    }
};

// A test on one parameter; a clip plays while all of its tests pass.
struct AnimCondition {
    std::string parameter;
    AnimCompare compare = AnimCompare::Greater;
    float value = 0;
    static void Describe(Fields<AnimCondition>& f) {
        f.Add("parameter", &AnimCondition::parameter)
            .Add("compare", &AnimCondition::compare)
            .Add("value", &AnimCondition::value);
    }
};

// One clip of a character's animation: how long it lasts, whether it loops, its events, and
// when it plays. A clip with a `trigger` plays once when that trigger fires, then the looping
// clips take over again.
struct AnimationClipConfig {
    std::string name;
    float length = 1;
    bool loop = true;
    std::string trigger;
    std::string rateParameter; // the clip's speed follows this float parameter, if set
    std::vector<AnimCondition> when;
    std::vector<AnimationEventKey> events;
    static void Describe(Fields<AnimationClipConfig>& f) {
        f.Add("name", &AnimationClipConfig::name)
            .Add("length", &AnimationClipConfig::length)
            .Add("loop", &AnimationClipConfig::loop)
            .Add("trigger", &AnimationClipConfig::trigger)
            .Add("rateParameter", &AnimationClipConfig::rateParameter)
            .Add("when", &AnimationClipConfig::when)
            .Add("events", &AnimationClipConfig::events);
    }
};

struct AnimParameterConfig {
    std::string name;
    AnimParamKind kind = AnimParamKind::Float;
    float initial = 0;
    static void Describe(Fields<AnimParameterConfig>& f) {
        f.Add("name", &AnimParameterConfig::name)
            .Add("kind", &AnimParameterConfig::kind)
            .Add("initial", &AnimParameterConfig::initial);
    }
};

// An animation controller as authored: its parameters and clips. The first looping clip whose
// conditions hold is the one that plays.
struct AnimatorConfig {
    static constexpr std::string_view TYPE_NAME = "AnimatorConfig";
    std::vector<AnimParameterConfig> parameters;
    std::vector<AnimationClipConfig> clips;
    static void Describe(Fields<AnimatorConfig>& f) {
        f.Add("parameters", &AnimatorConfig::parameters).Add("clips", &AnimatorConfig::clips);
    }
};

enum class Hand { Left, Right };

// Where a hand should reach, and how strongly the pose follows it.
struct HandGoal {
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    float positionWeight = 0;
    float rotationWeight = 0;
};

// Drives a figure's animation from named parameters. Parameters are looked up by name once
// (ParameterId) and then set by id every frame. The animator advances the playing clip in its
// late step, fires the clip's events as the playhead passes them, and runs the hand-goal pass
// after that, so a renderer can pose the figure from its state.
class Animator : public Component {
    MQ_COMPONENT(Animator)
public:
    const AnimatorConfig* controller = nullptr;
    static void Describe(Fields<Animator>& f) { f.Add("controller", &Animator::controller); }

    static int ParameterId(std::string_view name);

    void SetFloat(int id, float value);
    void SetInt(int id, int value);
    void SetBool(int id, bool value);
    void SetTrigger(int id);
    float GetFloat(int id) const;
    int GetInt(int id) const;
    bool GetBool(int id) const;
    bool HasParameter(int id) const { return Find(id) != nullptr; }

    float speed = 1; // playback speed
    void SetHandGoal(Hand hand, const HandGoal& goal) { m_Hands[static_cast<int>(hand)] = goal; }
    const HandGoal& GetHandGoal(Hand hand) const { return m_Hands[static_cast<int>(hand)]; }

    // The inverse-kinematics pass: raised after the clip has advanced each frame, so the
    // receivers set the hand goals for this frame's pose.
    Event<> onHandPass;
    // Raised with the event's name when the playhead passes it.
    Event<std::string_view> onAnimationEvent;

    const AnimationClipConfig* CurrentClip() const { return m_Clip; }
    float ClipTime() const { return m_ClipTime; }
    // Seconds the current clip has been playing, in clip time (for procedural poses).
    float Phase() const { return m_Clip && m_Clip->length > 0 ? m_ClipTime / m_Clip->length : 0; }

    void OnCreate() override;
    void OnLateTick(float dt) override;

private:
    struct Param {
        int id;
        AnimParamKind kind;
        float value;
    };
    const Param* Find(int id) const;
    Param* Find(int id);
    Param& Ensure(int id, AnimParamKind kind);
    bool Holds(const AnimationClipConfig& clip) const;
    const AnimationClipConfig* ChooseLooping() const;
    void Advance(float dt);
    void Adopt();

    std::vector<Param> m_Params;
    const AnimatorConfig* m_Adopted = nullptr;
    const AnimationClipConfig* m_Clip = nullptr;
    float m_ClipTime = 0;
    HandGoal m_Hands[2];
};

} // namespace mq
