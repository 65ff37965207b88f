/*
 * Flies a pooled visual of a payment to a landing point and hands it back to its pool. OnCreate
 * fetches the scene's tween system, one Send builds the jump, turn and growth as a single sequence
 * on it, and the Send that takes a node wraps the first and shifts the visual along with its
 * target. The node's tweens are killed both on return to the pool and on destruction.
 */
#include "game/economy/flying_resource.h"

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_system.h"
#include "game/core/pool/object_pool.h"
#include "game/presentation/sound/sound_manager.h"

namespace mq {

MQ_REGISTER_COMPONENT(FlyingResource);

namespace {
constexpr int CASH_SOUND_SERIES = 10;
const FlyingResourceConfig DEFAULT_CONFIG{};
} // namespace

std::string FlyingResourceConfig::PoolName() const {
    return "__Resource_" + std::string(EnumNames<ResourceType>::NAMES[static_cast<size_t>(Type)]);
}

const FlyingResourceConfig& FlyingResource::Config() const {
    return config ? *config : DEFAULT_CONFIG;
}

std::string FlyingResource::PoolingName() const {
    return Config().PoolName();
}

void FlyingResource::OnPoolSpawn() {
    GetNode().SetActive(true);
}

void FlyingResource::OnPoolReturn() {
    // Tweens go first, so a flight cut short by an early return cannot keep moving the node once
    // the pool hands it out again.
    if (m_Tweens) m_Tweens->KillAll(GetNode());
    GetNode().SetActive(false);
}

void FlyingResource::OnCreate() {
    if (Scene* scene = GetScene()) m_Tweens = &scene->Service<TweenSystem>();
}

void FlyingResource::OnDestroy() {
    if (m_Tweens) m_Tweens->KillAll(GetNode());
}

Tween FlyingResource::Send(glm::vec3 position, glm::quat rotation, ResourceType, uint64_t amount,
                           bool isLocal) {
    // Stored before the check below, so Amount is set even when no flight starts.
    Amount = amount;
    if (!m_Tweens) {
        Log::Error("FlyingResource {} is not in a running scene and cannot fly", GetNode().Name());
        return {};
    }
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayWithItemVersionIncremental(SoundType::CashTransfer, CASH_SOUND_SERIES,
                                              GetTransform().Position());
    const JumpConfig& jumper = Config().Jumper;
    const Space space = isLocal ? Space::Local : Space::World;
    Node& node = GetNode();
    // A reused visual still has the full scale of its last flight, so it is reset for the growth
    // below to start from nothing.
    GetTransform().SetLocalScale(glm::vec3(0));
    Sequence flight = m_Tweens->CreateSequence(&node);
    flight.Append(m_Tweens->Jump(node, position, jumper.Power, 1, jumper.Duration, space));
    // Inserting at 0 runs the turn and the growth beside the jump instead of after it. The growth
    // fills half the timeline: with a Duration of 0.4 it ends at 0.2.
    flight.Insert(0, m_Tweens->Rotate(node, rotation, jumper.Duration, space));
    flight.Insert(0, m_Tweens->Scale(node, 1.0f, jumper.Duration * 0.5f).SetEase(Ease::OutBack));
    flight.SetEase(jumper.Ease);
    // The callback holds a Ref because the visual may be destroyed before the flight ends; a
    // captured this would then dangle.
    Ref<FlyingResource> self(this);
    flight.OnComplete([self] {
        if (FlyingResource* visual = self.Get()) ObjectPool::ReturnInPool(*visual);
    });
    return flight;
}

Tween FlyingResource::Send(Node& target, ResourceType type, uint64_t amount) {
    Transform& t = target.GetTransform();
    Tween flight = Send(t.Position(), t.Rotation(), type, amount, false);
    // Without a tween system there is nothing to attach the update to, and the call above has
    // already logged why.
    if (!flight) return flight;
    Ref<Node> followed(&target);
    Ref<FlyingResource> self(this);
    const glm::vec3 start = t.Position();
    // The jump places the visual afresh on every update; the target's whole displacement since
    // the start is added on top.
    flight.OnUpdate([followed, self, start] {
        Node* node = followed.Get();
        FlyingResource* visual = self.Get();
        if (!node || !visual) return;
        Transform& own = visual->GetTransform();
        // For example, if the target started at x = 2 and is now at 5, a visual the jump puts at x
        // = 1 is moved to 4, so it still lands on the target.
        own.SetPosition(own.Position() + node->GetTransform().Position() - start);
    });
    return flight;
}

} // namespace mq
