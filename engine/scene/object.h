#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace mq {

// Identity of every scene object (nodes and components). Slots are reused, but a slot's
// generation grows on every release, so a stale handle never matches a newer object.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
};

class Object;

// Main-thread registry of live objects.
class ObjectRegistry {
public:
    static ObjectId Acquire(Object* object);
    static void Release(ObjectId id);
    static Object* Find(ObjectId id) {
        auto& slots = Slots();
        if (id.index >= slots.size()) return nullptr;
        const Slot& s = slots[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }
    static size_t LiveCount();

private:
    struct Slot {
        uint32_t generation = 1;
        Object* object = nullptr;
    };
    static std::vector<Slot>& Slots();
    static std::vector<uint32_t>& FreeList();
};

// Defined here so liveness checks inline. Slot 0 is never handed out, so a zero id is always empty.
inline std::vector<ObjectRegistry::Slot>& ObjectRegistry::Slots() {
    static std::vector<Slot> slots(1);
    return slots;
}

inline std::vector<uint32_t>& ObjectRegistry::FreeList() {
    static std::vector<uint32_t> free;
    return free;
}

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
