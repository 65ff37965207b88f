#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/library/ref_codec.h"
#include "game/core/pool/pooled_object.h"

namespace mq {

// Templates the pool makes at start.
struct PreSpawnSettings {
    Ref<PooledObject> Obj;
    int Count = 0;
    static void Describe(Fields<PreSpawnSettings>& f) {
        f.Add("Obj", &PreSpawnSettings::Obj).Add("Count", &PreSpawnSettings::Count);
    }
};

// One pool for the whole game: idle objects wait, switched off, in a first-in-first-out queue
// per pool name and are handed out again before anything new is made. The queues are static
// and outlive a scene reload; the ObjectPool component that ran SetUp is the parent of idle
// objects. Queue entries are checked handles, so an idle object destroyed with its scene is
// skipped rather than handed out.
class ObjectPool : public Component {
    MQ_COMPONENT(ObjectPool)
public:
    std::vector<PreSpawnSettings> settings;
    static void Describe(Fields<ObjectPool>& f) { f.Add("settings", &ObjectPool::settings); }

    // Empties the pool and makes the pre-spawned objects. They are queued (switched off under
    // the pool), so the first spawns of those names reuse them instead of creating objects.
    void SetUp();
    void OnDestroy() override;

    template <class T>
    static T* SpawnInit(const T& templ, Node* parent) {
        return static_cast<T*>(SpawnInitAny(templ, parent));
    }
    template <class T>
    static T* SpawnObject(const T& templ, Node* parent) {
        return Spawned(SpawnInit(templ, parent));
    }
    template <class T>
    static T* SpawnObject(const T& templ, glm::vec3 position, Node* parent) {
        T* t = SpawnInit(templ, parent);
        t->GetTransform().SetPosition(position);
        return Spawned(t);
    }
    template <class T>
    static T* SpawnObject(const T& templ, glm::quat rotation, Node* parent) {
        T* t = SpawnInit(templ, parent);
        t->GetTransform().SetRotation(rotation);
        return Spawned(t);
    }
    template <class T>
    static T* SpawnObject(const T& templ, glm::vec3 position, glm::quat rotation, Node* parent) {
        T* t = SpawnInit(templ, parent);
        t->GetTransform().SetPosition(position);
        t->GetTransform().SetRotation(rotation);
        return Spawned(t);
    }

    static void ReturnInPool(PooledObject& obj);

    // Idle objects waiting under `name` (live ones only).
    static size_t IdleCount(const std::string& name);
    static bool HasQueue(const std::string& name);

private:
    // A ring of idle objects: no allocation once it has grown to its working size.
    struct Queue {
        std::vector<Ref<PooledObject>> items;
        size_t head = 0, count = 0;
        void Push(PooledObject* obj);
        PooledObject* Pop(); // oldest live entry, or null
    };

    static PooledObject* SpawnInitAny(const PooledObject& templ, Node* parent);
    template <class T>
    static T* Spawned(T* t) {
        if (t) static_cast<PooledObject*>(t)->OnPoolSpawn();
        return t;
    }

    static std::map<std::string, Queue, std::less<>>& Pool();
    static inline Ref<Node> s_PoolParent;
};

} // namespace mq
