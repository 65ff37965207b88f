#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/random.h"
#include "engine/routine/scheduler.h"
#include "engine/scene/component.h"
#include "engine/scene/event.h"
#include "engine/scene/node.h"

namespace mq {

// Points in the frame where platform services do their work. The whole frame runs:
// Input → OnStart → Physics → OnTick → routines → Tweens → OnLateTick → EndOfFrame →
// deferred destruction → Render.
enum class FramePhase { Input, Physics, Tweens, EndOfFrame, Render, COUNT };

// A service the scene owns (tweens, triggers, navigation, audio ...), made on first use.
class SceneService {
public:
    virtual ~SceneService() = default;
    // Called when the scene is being torn down, before any node goes: a service stops raising
    // events into game code that is about to disappear.
    virtual void OnSceneTeardown() {}
};

// The running world: a tree of nodes, the clock, the routines and the frame order.
class Scene {
public:
    Scene();
    ~Scene();
    // The scene the game is playing: the newest one alive. Scene-wide managers are looked up in it.
    static Scene* Active() { return s_Active; }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // --- Building the tree
    Node* CreateNode(std::string name, Node* parent = nullptr);
    // Copies `source` (a template, or a node of any scene) into this scene. Under a parent the
    // copy keeps the source's local placement. Creation runs for every component of the copy
    // (inactive ones included, parents first) before any of them is enabled.
    Node* Instantiate(const Node& source, Node* parent = nullptr);
    template <class T>
    T* Instantiate(const T& sourceComponent, Node* parent = nullptr);
    // Takes an existing detached tree (a template loaded for this scene) as a new root.
    Node* Adopt(std::unique_ptr<Node> tree, Node* parent = nullptr);

    size_t RootCount() const { return m_Roots.size(); }
    Node* Root(size_t i) const { return m_Roots[i]; }
    Node* FindRoot(std::string_view name) const;

    // The scene's object of a type, inactive ones included unless asked otherwise.
    template <class T>
    T* FindObjectOfType(bool includeInactive = true) const {
        for (auto& root : m_Roots)
            if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = true) const {
        for (auto& root : m_Roots)
            root->GetComponentsInChildren(out, includeInactive);
    }

    // --- Running
    void StepFrame(float dt);  // one frame of dt seconds
    void Step(double seconds); // as many fixed-step frames as fit in `seconds`
    void SetFixedStep(float dt) { m_FixedStep = dt; }
    float FixedStep() const { return m_FixedStep; }

    Clock& GetClock() { return m_Clock; }
    const Clock& GetClock() const { return m_Clock; }
    double Time() const { return m_Clock.time; }
    float DeltaTime() const { return m_Clock.deltaTime; }
    Random& GetRandom() { return m_Random; }
    RoutineScheduler& Routines() { return m_Routines; }
    DelayedCall Invoke(float seconds, std::function<void()> action, bool realTime = false) {
        return m_Routines.Invoke(seconds, std::move(action), realTime);
    }

    // A service of type T, made on first use (T(Scene&) if it takes one, else T()).
    template <class T>
    T& Service();
    // The service of type T if it has been made, else null (for readers of a const scene).
    template <class T>
    const T* FindService() const {
        for (auto& [type, service] : m_Services)
            if (type == std::type_index(typeid(T))) return static_cast<const T*>(service.get());
        return nullptr;
    }
    // Work done at a point of the frame; services register theirs when made.
    void AddPhaseWork(FramePhase phase, std::function<void()> work);

    // --- Application state
    // Raised with true when the application is paused (focus lost, window closing, signal),
    // false when it resumes.
    Event<bool> onApplicationPause;
    void SetPaused(bool paused);
    bool IsPlaying() const { return m_Playing; }
    void SetPlaying(bool playing) { m_Playing = playing; }

    // Reloading: at the end of the frame every root not kept across reloads is destroyed and
    // the reload handler rebuilds the scene.
    void RequestReload() { m_ReloadRequested = true; }
    void SetReloadHandler(std::function<void(Scene&)> handler) { m_ReloadHandler = std::move(handler); }

    // --- Used by nodes and components
    void ScheduleDestroy(Node& node);
    void ComponentAdded(Component& c);
    void ActivityChanged(Node& node);
    void EnabledChanged(Component& c);
    void DestroyNow(Node& node);
    void RunCreation(Node& tree);
    void RunEnable(Node& tree);
    size_t TickingCount() const { return m_Ticks.size(); }

private:
    friend class Node;

    void Enable(Component& c);
    void Disable(Component& c);
    void CollectChanged(Node& node, std::vector<Component*>& changed);
    void StopRoutinesBelow(Node& node);
    void Compact(std::vector<Component*>& list, bool late);
    void RunStarts();
    void RunTicks(std::vector<Component*>& list, bool late, float dt);
    void RunPhase(FramePhase phase);
    void FinishFrame();

    NodeList m_Roots;
    Clock m_Clock;
    Random m_Random;
    RoutineScheduler m_Routines;
    float m_FixedStep = 1.0f / 120.0f;
    double m_StepCarry = 0;

    std::vector<Component*> m_Ticks, m_LateTicks;
    bool m_TicksDirty = false, m_LateTicksDirty = false;
    std::vector<Ref<Component>> m_PendingStarts, m_StartSwap;
    std::vector<Ref<Node>> m_PendingDestroy;
    // Lists of components whose activity changed, one per nested ActivityChanged, kept so that
    // switching objects on and off (the pool does it at every spawn) does not allocate.
    std::vector<std::unique_ptr<std::vector<Component*>>> m_ChangedLists;
    size_t m_ChangedDepth = 0;

    std::vector<std::function<void()>> m_Phases[static_cast<size_t>(FramePhase::COUNT)];
    std::vector<std::pair<std::type_index, std::unique_ptr<SceneService>>> m_Services;

    static inline Scene* s_Active = nullptr;
    Scene* m_PreviousActive = nullptr; // active again once this scene is gone
    bool m_Playing = true;
    bool m_ReloadRequested = false;
    std::function<void(Scene&)> m_ReloadHandler;
};

template <class T>
T* Scene::Instantiate(const T& sourceComponent, Node* parent) {
    const Node& node = sourceComponent.GetNode();
    size_t index = 0;
    for (size_t i = 0; i < node.ComponentCount(); ++i)
        if (node.ComponentAt(i) == &sourceComponent) index = i;
    Node* copy = Instantiate(node, parent);
    return static_cast<T*>(copy->ComponentAt(index));
}

template <class T>
T& Scene::Service() {
    for (auto& [type, service] : m_Services)
        if (type == std::type_index(typeid(T))) return static_cast<T&>(*service);
    std::unique_ptr<T> made;
    if constexpr (std::is_constructible_v<T, Scene&>)
        made = std::make_unique<T>(*this);
    else
        made = std::make_unique<T>();
    T& ref = *made;
    m_Services.emplace_back(std::type_index(typeid(T)), std::move(made));
    return ref;
}

} // namespace mq
