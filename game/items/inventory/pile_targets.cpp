#include "game/items/inventory/pile_targets.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "game/level/game.h"
#include "game/rope/point_body.h"

namespace mq {

float PileTargets::VerticalSize(int index) const {
    const Item* item = At(index);
    return item ? item->Config().VerticalSize : 0.0f;
}

bool PileTargets::IsBeingSent(int index) const {
    const Item* item = At(index);
    return !item || item->IsBeingSent();
}

bool PileTargets::InvertBody() {
    const Scene* scene = m_Body.GetScene();
    if (!scene) return false;
    const int64_t frame = scene->GetClock().frameCount;
    if (frame != m_InvertedFrame) {
        m_InvertedFrame = frame;
        m_WorldToLocal = m_Body.GetTransform().WorldToLocal();
        m_InverseRotation = glm::inverse(m_Body.GetTransform().Rotation());
    }
    return true;
}

void PileTargets::PlaceUnderBody(Transform& t, glm::vec3 position, glm::quat rotation) const {
    t.SetLocalPosition(glm::vec3(m_WorldToLocal * glm::vec4(position, 1)));
    t.SetLocalRotation(m_InverseRotation * rotation);
}

void PileTargets::Place(int index, glm::vec3 position, glm::quat rotation) {
    Item* item = At(index);
    if (!item) return;
    Transform& t = item->GetTransform();
    if (item->GetNode().Parent() != &m_Body || !InvertBody()) {
        t.SetPositionAndRotation(position, rotation);
        return;
    }
    PlaceUnderBody(t, position, rotation);
}

void PileTargets::PlaceAll(std::span<const OffsetPoint> offsets, glm::vec3 shift) {
    const size_t count = std::min(offsets.size(), m_Items.size());
    const bool underBodyPossible = InvertBody();
    // The items lie scattered in memory and a whole pile is placed every frame. Looking up every
    // item first, then every transform, and only then placing them lets the cache misses of
    // different items overlap instead of waiting one after another.
    m_Placing.resize(count);
    for (size_t k = 0; k < count; ++k) {
        Item* item = m_Items[k].Get();
        m_Placing[k] = item;
        if (item) __builtin_prefetch(item);
    }
    for (Item* item : m_Placing)
        if (item) __builtin_prefetch(&item->GetNode().GetTransform(), 1);
    // The items of one rope pair share its rotation, so a run of equal rotations is turned into
    // the body's space once. Positions go through the affine part of the inverse only, in the
    // order the full matrix product adds them up.
    const glm::vec3 c0(m_WorldToLocal[0]), c1(m_WorldToLocal[1]), c2(m_WorldToLocal[2]),
        c3(m_WorldToLocal[3]);
    glm::quat lastWorld(0, 0, 0, 0), lastLocal(0, 0, 0, 0);
    for (size_t k = 0; k < count; ++k) {
        Item* item = m_Placing[k];
        if (!item || item->IsBeingSent()) continue;
        const glm::vec3 p = offsets[k].Position - shift;
        const glm::quat& r = offsets[k].Rotation;
        Node& node = item->GetNode();
        Transform& t = node.GetTransform();
        if (!underBodyPossible || node.Parent() != &m_Body) {
            t.SetPositionAndRotation(p, r);
            continue;
        }
        if (r != lastWorld) {
            lastWorld = r;
            lastLocal = m_InverseRotation * r;
        }
        t.SetLocalPosition((c0 * p.x + c1 * p.y) + (c2 * p.z + c3));
        t.SetLocalRotation(lastLocal);
    }
}

std::unique_ptr<PileTargets> HangOnBody(const std::vector<Ref<Item>>& items, PointBody& body,
                                        std::string_view pile) {
    auto targets = std::make_unique<PileTargets>(items, body.GetNode());
    body.Connect(targets.get());
    Game* level = Game::Instance();
    if (Node* parent = level ? level->InventoryParent.Get() : nullptr)
        body.GetNode().SetParent(parent, true);
    else
        Log::Error("The level has no InventoryParent; {} moves rigidly with it", pile);
    return targets;
}

void UnhangFromBody(PointBody* body, const std::unique_ptr<PileTargets>& targets) {
    if (body && targets) body->Connect(nullptr);
}

} // namespace mq
