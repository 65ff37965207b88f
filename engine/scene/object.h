#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/core/slot_pool.h"

namespace mq {

// Identity of every scene object (nodes and components). Slots are reused, but a slot's
// generation moves on with every release, so a stale handle never matches a newer object.
using ObjectId = SlotId;

class Object;

// Main-thread registry of live objects.
class ObjectRegistry {
public:
    static ObjectId Acquire(Object* object) {
        ObjectId id = Slots().Acquire();
        Slots()[id.index].object = object;
        return id;
    }
    static void Release(ObjectId id) {
        if (!Slots().IsLive(id)) return;
        Slots()[id.index].object = nullptr;
        Slots().Release(id);
    }
    static Object* Find(ObjectId id) {
        const Slot* slot = Slots().Find(id);
        return slot ? slot->object : nullptr;
    }
    static size_t LiveCount() { return Slots().Count(); }

private:
    // The generation sits beside the pointer, so a lookup reads one place.
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 0;
    };
    // Defined here so liveness checks inline. The default id matches no slot: it is always empty.
    static SlotPool<Slot>& Slots() {
        static SlotPool<Slot> slots;
        return slots;
    }
};

class Object {
public:
    Object() : m_Id(ObjectRegistry::Acquire(this)), m_InstanceId(++s_NextInstanceId) {}
    virtual ~Object() { ObjectRegistry::Release(m_Id); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return m_Id; }
    // A unique integer for the object's whole life; never reused within a run.
    int InstanceId() const { return m_InstanceId; }

private:
    ObjectId m_Id;
    int m_InstanceId;
    static inline int s_NextInstanceId = 0;
};

// A checked handle to a node or component. It reads as empty once the target is destroyed:
// "if the target still exists" is `if (ref)`.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : m_Ptr(target), m_Id(target ? static_cast<const Object*>(target)->Id() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return m_Ptr && ObjectRegistry::Find(m_Id) ? m_Ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    ObjectId Id() const { return m_Id; }
    void Reset() { *this = Ref(); }

private:
    T* m_Ptr = nullptr;
    ObjectId m_Id;
};

} // namespace mq
