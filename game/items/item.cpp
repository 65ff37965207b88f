#include "game/items/item.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/scene.h"

namespace mq {

MQ_REGISTER_COMPONENT(Item);

namespace {
// `to` moved by whole turns, angle by angle, to lie within half a turn of `from`.
glm::vec3 NearestAngles(glm::vec3 from, glm::vec3 to) {
    for (int i = 0; i < 3; ++i) {
        float d = to[i] - from[i];
        to[i] = from[i] + d - 360.0f * std::round(d / 360.0f);
    }
    return to;
}

bool IsOne(float scale) {
    return std::abs(scale - 1.0f) <= 1e-6f * std::max(std::abs(scale), 1.0f);
}
} // namespace

const ItemConfig& Item::Config() const {
    static const ItemConfig defaults;
    const ItemConfig* config = ConfigRecord();
    return config ? *config : defaults;
}

void Item::OnCreate() {
    if (Scene* scene = GetScene()) m_Tweens = &scene->Service<TweenSystem>();
    if (!ConfigRecord())
        Log::Error("Item {} has no Config; it uses the default item definition", GetNode().Name());
}

void Item::OnDestroy() {
    // A turning flight reaches the item through a value callback: it must end with the item.
    if (m_Tweens) m_Tweens->KillAll(GetNode());
}

void Item::OnPoolSpawn() {
    m_IsBeingSent = false;
    GetNode().SetActive(true);
    GetTransform().SetLocalScale(1.0f); // a shrinking flight may have left it small
}

void Item::OnPoolReturn() {
    // Taken back mid-flight, the item stops where it is: the flight's callbacks must not act
    // on an idle item (or hand it back a second time).
    if (m_Tweens) m_Tweens->KillAll(GetNode());
    m_IsBeingSent = false;
    GetNode().SetActive(false);
}

TweenSystem* Item::Tweens() {
    if (!m_Tweens) Log::Error("Item {} is not in a running scene and cannot fly", GetNode().Name());
    return m_Tweens;
}

bool Item::BeginFlight(glm::vec3 position, bool isLocal) {
    if (!Tweens()) return false;
    m_Tweens->KillAll(GetNode());
    m_Spin = m_Turn = Tween();
    m_Tracked.Reset();
    m_Followed.Reset();
    m_IsBeingSent = true;
    m_IsLocal = isLocal;
    TargetPosition = m_SentPosition = position;
    return true;
}

Tween Item::Hop(glm::vec3 position, bool isLocal) {
    const JumpConfig& jumper = Config().Jumper;
    m_Tween = m_Tweens->Jump(GetNode(), position, jumper.Power, 1, jumper.Duration,
                             isLocal ? Space::Local : Space::World);
    m_Tween.OnUpdate([this] { ApplyAim(); }).SetEase(jumper.Ease);
    return m_Tween;
}

Tween Item::Send(glm::vec3 position, bool isLocal) {
    if (!BeginFlight(position, isLocal)) return {};
    Hop(position, isLocal);
    m_Spin = Spin(GetTransform(), Config().Jumper);
    m_Tween.OnComplete([this] { Land(); });
    return m_Tween;
}

Tween Item::Send(glm::vec3 position, glm::vec3 euler, bool isLocal) {
    if (!BeginFlight(position, isLocal)) return {};
    TargetEuler = m_SentEuler = euler;
    const Transform& t = GetTransform();
    m_TurnFrom = isLocal ? t.LocalEulerAngles() : t.EulerAngles();
    m_TurnTo = NearestAngles(m_TurnFrom, euler);
    Hop(position, isLocal);
    // The turn is computed here rather than read back from the transform, so a moved
    // TargetEuler shifts exactly the angles the flight is heading for.
    m_Turn = m_Tweens->Value<float>(&GetNode(), 0.0f, 1.0f, Config().Jumper.Duration,
                                    [this](float p) { Turn(p); });
    m_Turn.SetEase(Ease::Linear);
    m_Tween.OnComplete([this] { Land(); });
    return m_Tween;
}

Tween Item::Send(glm::vec3 position, float scaleAmount, mq::Ease scaleEase, bool isLocal) {
    if (!BeginFlight(position, isLocal)) return {};
    Hop(position, isLocal);
    m_Spin = Spin(GetTransform(), Config().Jumper);
    if (!IsOne(scaleAmount))
        m_Tweens->Scale(GetNode(), scaleAmount, Config().Jumper.Duration).SetEase(scaleEase);
    m_Tween.OnComplete([this] { m_IsBeingSent = false; });
    return m_Tween;
}

Tween Item::Send(Transform& target, float scaleAmount, mq::Ease scaleEase, bool isLocal) {
    Node& node = target.GetNode();
    const glm::vec3 start = PointInSpace(node, isLocal);
    Tween hop = Send(start, scaleAmount, scaleEase, isLocal);
    if (!hop) return hop;
    m_Tracked = &node;
    m_TrackedPoint = start;
    hop.OnUpdate([this] { Track(); });
    return hop;
}

Tween Item::Send(Transform& target, bool rotate, bool local) {
    Node& node = target.GetNode();
    const glm::vec3 start = PlaceOf(node, local);
    Tween hop = rotate ? Send(start, local ? target.LocalEulerAngles() : target.EulerAngles(), local)
                       : Send(start, local);
    if (!hop) return hop;
    m_Followed = &node;
    m_FollowRotate = rotate;
    // The aim moves after the hop's own step, so in the air the item trails the target by one
    // step; on landing it is put on the target itself.
    hop.OnUpdate([this] { Follow(); });
    hop.OnComplete([this] {
        if (!m_Followed) return; // gone on the way: the item is on the last point seen
        Follow();
        Transform& t = GetTransform();
        if (m_IsLocal)
            t.SetLocalPosition(TargetPosition);
        else
            t.SetPosition(TargetPosition);
        if (!m_FollowRotate) return;
        if (m_IsLocal)
            t.SetLocalEulerAngles(TargetEuler);
        else
            t.SetEulerAngles(TargetEuler);
    });
    return hop;
}

Tween Item::Spin(Transform& trs, const JumpConfig& jumper) {
    const int count = Config().SpinCount;
    if (count <= 0 || !Tweens()) return {};
    Tween spin = m_Tweens->Turn(trs.GetNode(), glm::vec3(0, 0, 1), 180.0f, jumper.Duration / count);
    spin.SetLoops(count, LoopMode::Incremental).SetEase(Ease::Linear);
    return spin;
}

void Item::ApplyAim() {
    Offset(TargetPosition - m_SentPosition);
}

void Item::Turn(float p) {
    glm::vec3 euler = m_TurnFrom * (1 - p) + m_TurnTo * p + (TargetEuler - m_SentEuler);
    if (m_IsLocal)
        GetTransform().SetLocalEulerAngles(euler);
    else
        GetTransform().SetEulerAngles(euler);
}

void Item::Track() {
    if (Node* target = m_Tracked.Get()) m_TrackedPoint = PointInSpace(*target, m_IsLocal);
    Offset(m_TrackedPoint - TargetPosition);
}

void Item::Follow() {
    Node* target = m_Followed.Get();
    if (!target) return;
    TargetPosition = PlaceOf(*target, m_IsLocal);
    if (m_FollowRotate) {
        const Transform& t = target->GetTransform();
        TargetEuler = m_IsLocal ? t.LocalEulerAngles() : t.EulerAngles();
    }
}

void Item::Land() {
    // Both ends of the companion tweens land with the hop: the spin finishes its turns and
    // the turn reaches TargetEuler, then everything on the item stops.
    m_Spin.Kill(true);
    m_Turn.Kill(true);
    m_IsBeingSent = false;
    m_Tweens->KillAll(GetNode());
}

void Item::Offset(glm::vec3 delta) {
    if (delta == glm::vec3(0)) return;
    Transform& t = GetTransform();
    if (m_IsLocal)
        t.SetLocalPosition(t.LocalPosition() + delta);
    else
        t.SetPosition(t.Position() + delta);
}

glm::vec3 Item::PlaceOf(const Node& target, bool local) const {
    const Transform& t = target.GetTransform();
    return local ? t.LocalPosition() : t.Position();
}

glm::vec3 Item::PointInSpace(const Node& target, bool local) const {
    glm::vec3 world = target.GetTransform().Position();
    if (!local) return world;
    const Transform* parent = GetTransform().Parent();
    return parent ? parent->InverseTransformPoint(world) : world;
}

} // namespace mq
