/*
 * Keeps idle objects in one static map of queues, keyed by pool name. SetUp must run first: it
 * clears the map, records its node as the parent of idle objects and fills the queues. A spawn
 * takes the oldest live object of its name or instantiates one, and a return moves the object
 * under the recorded parent and queues it again. An object without a queue or a live parent to
 * return to is destroyed.
 */
#include "game/core/pool/object_pool.h"

#include "engine/core/log.h"
#include "engine/scene/scene.h"

namespace mq {

MQ_REGISTER_COMPONENT(ObjectPool);

std::map<std::string, ObjectPool::Queue, std::less<>>& ObjectPool::Pool() {
    static std::map<std::string, Queue, std::less<>> pool;
    return pool;
}

// Entry i sits at (head + i) % size. A full ring of 8 with head 6 is copied in the order 6, 7, 0
// to 5 into slots 0 to 7 of the new one.
void ObjectPool::Queue::Push(PooledObject* obj) {
    if (count == items.size()) {
        // Grow, unrolling the ring so the oldest entry comes first.
        std::vector<Ref<PooledObject>> grown;
        grown.reserve(items.empty() ? 8 : items.size() * 2);
        for (size_t i = 0; i < count; ++i)
            grown.push_back(items[(head + i) % items.size()]);
        // The vector's size is the ring's size, so the reserved storage has to become real, empty
        // slots.
        grown.resize(grown.capacity());
        items.swap(grown);
        head = 0;
    }
    items[(head + count) % items.size()] = obj;
    ++count;
}

PooledObject* ObjectPool::Queue::Pop() {
    while (count > 0) {
        PooledObject* obj = items[head].Get();
        items[head].Reset();
        head = (head + 1) % items.size();
        --count;
        // Dead or dying entries are dropped for good and the search goes on, so one call may
        // remove several.
        if (obj && !obj->GetNode().IsDestroying()) return obj;
    }
    return nullptr;
}

void ObjectPool::SetUp() {
    Pool().clear();
    s_PoolParent = &GetNode();
    for (const PreSpawnSettings& entry : settings) {
        if (!entry.Obj) continue;
        Queue& queue = Pool()[entry.Obj->PoolingName()];
        for (int i = 0; i < entry.Count; ++i) {
            PooledObject* made = GetScene()->Instantiate(*entry.Obj, &GetNode());
            made->GetNode().SetActive(false);
            queue.Push(made);
        }
    }
}

void ObjectPool::OnDestroy() {
    // If another pool has already run SetUp, the parent is that pool's node and the map holds its
    // objects, so this late destruction must leave them alone.
    if (s_PoolParent.Get() == &GetNode() || !s_PoolParent) Pool().clear();
}

PooledObject* ObjectPool::SpawnInitAny(const PooledObject& templ, Node* parent) {
    auto& pool = Pool();
    std::string name = templ.PoolingName();
    auto it = pool.find(name);
    // The queue is made even when nothing is idle, because ReturnInPool accepts only names that
    // have one.
    if (it == pool.end()) it = pool.emplace(std::move(name), Queue{}).first;
    if (PooledObject* idle = it->second.Pop()) {
        idle->GetNode().SetParent(parent, true);
        return idle;
    }
    Scene* scene = parent && parent->GetScene() ? parent->GetScene() : Scene::Active();
    return scene->Instantiate(templ, parent);
}

void ObjectPool::ReturnInPool(PooledObject& obj) {
    auto& pool = Pool();
    auto it = pool.find(obj.PoolingName());
    if (it == pool.end()) {
        Log::Warning(
            "{} is not being spawned from pool so can't be returned in pool this will cause memory leaks",
            obj.PoolingName());
        obj.GetNode().Destroy();
        return;
    }
    Node* parent = s_PoolParent.Get();
    if (!parent || parent->IsDestroying()) {
        Log::Warning("Pool Object was not placed in the scene, Destroying Current Objects");
        obj.GetNode().Destroy();
        return;
    }
    obj.OnPoolReturn();
    obj.GetNode().SetParent(parent, true);
    it->second.Push(&obj);
}

size_t ObjectPool::IdleCount(const std::string& name) {
    auto& pool = Pool();
    auto it = pool.find(name);
    if (it == pool.end()) return 0;
    // The count includes handles whose objects are gone, so each one is tested.
    size_t live = 0;
    const Queue& q = it->second;
    for (size_t i = 0; i < q.count; ++i)
        if (q.items[(q.head + i) % q.items.size()]) ++live;
    return live;
}

bool ObjectPool::HasQueue(const std::string& name) {
    return Pool().count(name) > 0;
}

} // namespace mq
