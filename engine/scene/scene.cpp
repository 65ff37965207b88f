#include "engine/scene/scene.h"

#include <algorithm>

#include "engine/core/log.h"

namespace mq {

Scene::Scene() : m_PreviousActive(s_Active) {
    s_Active = this;
}

Scene::~Scene() {
    for (auto& [type, service] : m_Services)
        service->OnSceneTeardown();
    while (!m_Roots.empty())
        DestroyNow(*m_Roots.back());
    // Services go after the nodes: components may talk to them while being destroyed.
    while (!m_Services.empty())
        m_Services.pop_back();
    // The scene made before this one plays again. Scenes may go in any order, so this one is
    // taken out of the chain of remembered scenes wherever it sits.
    Scene** link = &s_Active;
    while (*link && *link != this)
        link = &(*link)->m_PreviousActive;
    if (*link) *link = m_PreviousActive;
}

Node* Scene::CreateNode(std::string name, Node* parent) {
    auto node = std::make_unique<Node>(std::move(name));
    return Adopt(std::move(node), parent);
}

Node* Scene::Adopt(std::unique_ptr<Node> tree, Node* parent) {
    Node* raw = tree.get();
    if (parent)
        parent->AdoptChild(std::move(tree));
    else {
        raw->m_ActiveInHierarchy = raw->m_ActiveSelf;
        raw->GetTransform().MarkWorldDirty();
        m_Roots.PushBack(std::move(tree));
    }
    // Activity below the new root follows the flags copied with it.
    struct Fix {
        static void Run(Node& n, bool parentActive) {
            n.m_ActiveInHierarchy = parentActive && n.m_ActiveSelf;
            for (auto& c : n.m_Children)
                Run(*c, n.m_ActiveInHierarchy);
        }
    };
    Fix::Run(*raw, parent ? parent->m_ActiveInHierarchy : true);
    raw->SetSceneRecursive(this);
    RunCreation(*raw);
    RunEnable(*raw);
    return raw;
}

Node* Scene::Instantiate(const Node& source, Node* parent) {
    return Adopt(source.Clone(), parent);
}

Node* Scene::FindRoot(std::string_view name) const {
    for (auto& r : m_Roots)
        if (r->Name() == name) return r;
    return nullptr;
}

// Creation covers the whole new tree, inactive nodes included, parents before children.
void Scene::RunCreation(Node& tree) {
    for (size_t i = 0; i < tree.m_Components.size(); ++i) {
        Component* c = tree.m_Components[i].get();
        if (c->m_Created) continue;
        c->m_Created = true;
        c->OnCreate();
    }
    for (size_t i = 0; i < tree.m_Children.size(); ++i)
        RunCreation(*tree.m_Children[i]);
}

void Scene::RunEnable(Node& tree) {
    if (!tree.m_ActiveInHierarchy) return;
    for (size_t i = 0; i < tree.m_Components.size(); ++i)
        Enable(*tree.m_Components[i]);
    for (size_t i = 0; i < tree.m_Children.size(); ++i)
        RunEnable(*tree.m_Children[i]);
}

void Scene::ComponentAdded(Component& c) {
    c.m_Created = true;
    c.OnCreate();
    Enable(c);
}

void Scene::Enable(Component& c) {
    if (c.m_Live || !c.m_Created || !c.IsActiveAndEnabled() || c.m_Node->m_Destroying) return;
    c.m_Live = true;
    const ComponentType& type = c.Type();
    if (type.ticks) {
        c.m_TickSlot = static_cast<int>(m_Ticks.size());
        m_Ticks.push_back(&c);
    }
    if (type.lateTicks) {
        c.m_LateTickSlot = static_cast<int>(m_LateTicks.size());
        m_LateTicks.push_back(&c);
    }
    if (!c.m_Started && !c.m_StartQueued) {
        c.m_StartQueued = true;
        m_PendingStarts.emplace_back(&c);
    }
    c.OnEnable();
}

void Scene::Disable(Component& c) {
    if (!c.m_Live) return;
    c.m_Live = false;
    if (c.m_TickSlot >= 0) {
        m_Ticks[c.m_TickSlot] = nullptr;
        c.m_TickSlot = -1;
        m_TicksDirty = true;
    }
    if (c.m_LateTickSlot >= 0) {
        m_LateTicks[c.m_LateTickSlot] = nullptr;
        c.m_LateTickSlot = -1;
        m_LateTicksDirty = true;
    }
    c.OnDisable();
}

void Scene::EnabledChanged(Component& c) {
    if (c.IsActiveAndEnabled())
        Enable(c);
    else
        Disable(c);
}

void Scene::StopRoutinesBelow(Node& node) {
    for (auto& c : node.m_Components)
        m_Routines.StopAll(c->m_Routines);
    for (auto& child : node.m_Children)
        StopRoutinesBelow(*child);
}

void Scene::ActivityChanged(Node& node) {
    if (m_ChangedDepth == m_ChangedLists.size())
        m_ChangedLists.push_back(std::make_unique<std::vector<Component*>>());
    std::vector<Component*>& changed = *m_ChangedLists[m_ChangedDepth++];
    changed.clear();
    bool parentActive = node.m_Parent ? node.m_Parent->m_ActiveInHierarchy : true;
    node.UpdateActiveInHierarchy(parentActive, changed);
    // Hooks run after every flag is set; each checks its own state again, since a hook may
    // switch things back.
    for (Component* c : changed) {
        if (c->m_Node->m_ActiveInHierarchy) {
            Enable(*c);
        } else {
            m_Routines.StopAll(c->m_Routines);
            Disable(*c);
        }
    }
    --m_ChangedDepth;
}

void Scene::ScheduleDestroy(Node& node) {
    if (node.m_Destroying) return;
    // The whole tree stops starting and ticking now; it goes at the end of the frame.
    struct Mark {
        static void Run(Node& n) {
            n.m_Destroying = true;
            for (auto& c : n.m_Children)
                Run(*c);
        }
    };
    Mark::Run(node);
    m_PendingDestroy.emplace_back(&node);
}

void Scene::DestroyNow(Node& node) {
    node.m_Destroying = true;
    // Switch the tree off first (routines stop, OnDisable), then OnDestroy, children first.
    struct Walk {
        static void Off(Scene& s, Node& n) {
            for (auto& c : n.m_Components) {
                s.m_Routines.StopAll(c->m_Routines);
                s.Disable(*c);
            }
            for (size_t i = 0; i < n.m_Children.size(); ++i)
                Off(s, *n.m_Children[i]);
        }
        static void Destroy(Node& n) {
            for (size_t i = 0; i < n.m_Children.size(); ++i)
                Destroy(*n.m_Children[i]);
            for (auto& c : n.m_Components)
                if (c->m_Created) {
                    c->m_Created = false;
                    c->OnDestroy();
                }
        }
    };
    Walk::Off(*this, node);
    Walk::Destroy(node);
    std::unique_ptr<Node> owned = node.DetachFromParent();
    owned.reset();
}

void Scene::Compact(std::vector<Component*>& list, bool late) {
    size_t out = 0;
    for (Component* c : list) {
        if (!c) continue;
        (late ? c->m_LateTickSlot : c->m_TickSlot) = static_cast<int>(out);
        list[out++] = c;
    }
    list.resize(out);
}

void Scene::RunStarts() {
    m_StartSwap.swap(m_PendingStarts);
    for (Ref<Component>& ref : m_StartSwap) {
        Component* c = ref.Get();
        if (!c) continue;
        c->m_StartQueued = false;
        if (c->m_Started || !c->m_Live) continue; // queued again when it is next enabled
        if (c->m_Node->m_Destroying) continue;
        c->m_Started = true;
        c->OnStart();
    }
    m_StartSwap.clear();
}

void Scene::RunTicks(std::vector<Component*>& list, bool late, float dt) {
    bool& dirty = late ? m_LateTicksDirty : m_TicksDirty;
    if (dirty) {
        Compact(list, late);
        dirty = false;
    }
    // Components enabled during the pass are appended; they have not started, so they wait.
    size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (!c || !c->m_Started || c->m_Node->m_Destroying) continue;
        if (late)
            c->OnLateTick(dt);
        else
            c->OnTick(dt);
    }
}

void Scene::AddPhaseWork(FramePhase phase, std::function<void()> work) {
    m_Phases[static_cast<size_t>(phase)].push_back(std::move(work));
}

void Scene::RunPhase(FramePhase phase) {
    auto& list = m_Phases[static_cast<size_t>(phase)];
    for (size_t i = 0; i < list.size(); ++i)
        list[i]();
}

void Scene::StepFrame(float dt) {
    m_Clock.Advance(dt);
    float gameDt = m_Clock.deltaTime;
    RunPhase(FramePhase::Input);
    // Starts come before the overlap pass, so a component that subscribes to a zone when it
    // starts hears about the bodies already standing in it on the first frame.
    RunStarts();
    RunPhase(FramePhase::Physics);
    RunTicks(m_Ticks, false, gameDt);
    m_Routines.Step(m_Clock.time, m_Clock.realTime);
    RunPhase(FramePhase::Tweens);
    RunTicks(m_LateTicks, true, gameDt);
    RunPhase(FramePhase::EndOfFrame);
    FinishFrame();
}

void Scene::FinishFrame() {
    while (!m_PendingDestroy.empty()) {
        std::vector<Ref<Node>> batch;
        batch.swap(m_PendingDestroy);
        for (Ref<Node>& ref : batch)
            if (Node* n = ref.Get()) DestroyNow(*n);
    }
    if (m_ReloadRequested) {
        m_ReloadRequested = false;
        for (size_t i = m_Roots.size(); i-- > 0;)
            if (i < m_Roots.size() && !m_Roots[i]->IsKeptAcrossReloads()) DestroyNow(*m_Roots[i]);
        if (m_ReloadHandler) m_ReloadHandler(*this);
    }
}

void Scene::Step(double seconds) {
    m_StepCarry += seconds;
    while (m_StepCarry >= m_FixedStep * 0.5) {
        StepFrame(m_FixedStep);
        m_StepCarry -= m_FixedStep;
    }
}

void Scene::SetPaused(bool paused) {
    onApplicationPause.Raise(paused);
}

} // namespace mq
