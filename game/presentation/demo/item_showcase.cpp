/*
 * Runs one endless routine per item template: spawn from the pool at the first point, send the
 * item along the remaining points, return it, rest and repeat. The routines share only the route
 * and the round counter.
 */
#include "game/presentation/demo/item_showcase.h"

#include "engine/core/log.h"
#include "game/core/pool/object_pool.h"

namespace mq {

MQ_REGISTER_COMPONENT(ItemShowcase);

void ItemShowcase::OnStart() {
    if (points.size() < 2) {
        Log::Error("ItemShowcase {} needs two points at least, has {}", GetNode().Name(), points.size());
        return;
    }
    for (size_t kind = 0; kind < items.size(); ++kind) {
        if (!items[kind]) {
            Log::Error("ItemShowcase {}: item {} has no template", GetNode().Name(), kind);
            continue;
        }
        StartRoutine(KindLoop(kind));
    }
}

bool ItemShowcase::PointFor(size_t index, size_t kind, glm::vec3& out) const {
    const Node* point = points[index].Get();
    if (!point) return false;
    // Lanes are shifted in world space, so kind 2 with an offset of (0, 0, 1) runs 2 units along z
    // from the route.
    out = point->GetTransform().Position() + laneOffset * static_cast<float>(kind);
    return true;
}

Routine ItemShowcase::KindLoop(size_t kind) {
    co_await WaitSeconds{stagger * static_cast<float>(kind)};
    for (;;) {
        glm::vec3 at;
        const Item* templ = items[kind].Get();
        // A template or first point that has gone ends this kind's routine for good; the other
        // kinds carry on.
        if (!templ || !PointFor(0, kind, at)) co_return;
        Ref<Item> item = ObjectPool::SpawnObject(*templ, at, &GetNode());
        if (!item) co_return;
        co_await WaitSeconds{restTime};
        // Each target is looked up just before its hop, so a moved point is followed. A missing
        // later point cuts the route short, yet the item is still returned and the round counted.
        for (size_t next = 1; next < points.size() && item && PointFor(next, kind, at); ++next) {
            item->Send(at, false);
            // A destroyed item also ends the wait, which would otherwise test a dead reference.
            co_await WaitUntil{[item] { return !item || !item->IsBeingSent(); }};
            co_await WaitSeconds{restTime};
        }
        if (!item) co_return;
        ObjectPool::ReturnInPool(*item);
        ++m_Rounds;
        co_await WaitSeconds{restTime};
    }
}

} // namespace mq
