#pragma once
#include <functional>
#include <string_view>

#include "engine/reflect/fields.h"
#include "engine/routine/routine.h"
#include "engine/routine/routine_owner.h"
#include "engine/scene/object.h"

namespace mq {

class Node;
class Scene;
class Transform;
class Component;

// What the scene and the data loader know about a component type: its name in data files,
// how to make one, its authored fields, and which per-frame hooks it has.
struct ComponentType {
    std::string_view name;
    Component* (*create)() = nullptr;
    const FieldList* fields = nullptr;
    bool ticks = false;
    bool lateTicks = false;

    template <class T>
    static const ComponentType& Of();
};

// Finds component types by the names used in data files.
class ComponentRegistry {
public:
    static bool Register(const ComponentType& type);
    static const ComponentType* Find(std::string_view name);
};

// Behaviour attached to a node. Hooks, in the order the scene calls them:
//   OnCreate    once, when the component enters a running scene, even on an inactive node;
//               the whole new tree is created (parents first) before any OnEnable
//   OnEnable    when the component is enabled and its node active in the hierarchy
//   OnStart     once per life, in the first frame it is active, before its first OnTick
//   OnTick, OnLateTick  every frame while active and enabled, in the order they were enabled
//   OnDisable   when it stops being active and enabled
//   OnDestroy   once, when it is destroyed
// Routines end when the node stops being active in the hierarchy, not when only the
// component is disabled.
class Component : public Object {
public:
    ~Component() override;

    virtual const ComponentType& Type() const = 0;

    Node& GetNode() const { return *m_Node; }
    Transform& GetTransform() const;
    Scene* GetScene() const;

    bool IsEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool HasStarted() const { return m_Started; }

    template <class T>
    T* GetComponent() const;

    // Runs the routine at once up to its first wait. Refused (empty handle, warning) when the
    // node is not active in a running scene.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle) { handle.Stop(); }
    void StopAllRoutines();

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnTick(float) {}
    virtual void OnLateTick(float) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Node;
    friend class Scene;
    Node* m_Node = nullptr;
    RoutineOwner m_Routines;
    bool m_Enabled = true;
    bool m_Created = false;
    bool m_Started = false;
    bool m_Live = false; // OnEnable has run without a matching OnDisable
    bool m_StartQueued = false;
    int m_TickSlot = -1; // index in the scene's tick list while live
    int m_LateTickSlot = -1;
};

namespace detail {
template <class T>
const FieldList* FieldsOrNull() {
    if constexpr (Described<T>)
        return &FieldsOf<T>();
    else
        return nullptr;
}

// A type ticks when it overrides the hook; an inherited hook has the base's member type.
template <class T>
constexpr bool OverridesTick = !std::is_same_v<decltype(&T::OnTick), decltype(&Component::OnTick)>;
template <class T>
constexpr bool OverridesLateTick =
    !std::is_same_v<decltype(&T::OnLateTick), decltype(&Component::OnLateTick)>;
} // namespace detail

template <class T>
const ComponentType& ComponentType::Of() {
    static const ComponentType type{T::TYPE_NAME, []() -> Component* { return new T(); },
                                    detail::FieldsOrNull<T>(), detail::OverridesTick<T>,
                                    detail::OverridesLateTick<T>};
    return type;
}

} // namespace mq

// Inside a component's class body: its name in data files and its type.
#define MQ_COMPONENT(T)                                                                                      \
public:                                                                                                      \
    static constexpr std::string_view TYPE_NAME = #T;                                                        \
    const ::mq::ComponentType& Type() const override {                                                       \
        return ::mq::ComponentType::Of<T>();                                                                 \
    }                                                                                                        \
                                                                                                             \
private:

// In the component's source file: makes the type loadable by name.
#define MQ_REGISTER_COMPONENT(T)                                                                             \
    [[maybe_unused]] static const bool mq_registered_##T =                                                   \
        ::mq::ComponentRegistry::Register(::mq::ComponentType::Of<T>())

#include "engine/scene/node.h"
