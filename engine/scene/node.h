#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/node_list.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace mq {

class Scene;

// An object in the scene tree. A node owns its children and its components. A node that
// belongs to no scene is a template (or part of one): its components get no hooks until
// an instance of it enters a running scene.
class Node : public Object {
public:
    explicit Node(std::string name = "Node");
    ~Node() override;

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }

    Transform& GetTransform() { return m_Transform; }
    const Transform& GetTransform() const { return m_Transform; }

    Scene* GetScene() const { return m_Scene; }
    Node* Parent() const { return m_Parent; }
    size_t ChildCount() const { return m_Children.size(); }
    Node* Child(size_t i) const { return i < m_Children.size() ? m_Children[i] : nullptr; }
    size_t SiblingIndex() const;
    bool IsChildOf(const Node& ancestor) const;

    // Activity: a node is active in the hierarchy only while it and every ancestor are active.
    bool IsActiveSelf() const { return m_ActiveSelf; }
    bool IsActiveInHierarchy() const { return m_ActiveInHierarchy; }
    void SetActive(bool active);

    // Creates a child node (in this node's scene, if any).
    Node* CreateChild(std::string name);
    // Takes a detached tree as the last child (entering this node's scene, if any).
    Node* AddChild(std::unique_ptr<Node> child);
    // Moves this node under `parent` (null: a root of its scene). With keepWorld the world
    // placement stays as it was; otherwise the local values are kept.
    void SetParent(Node* parent, bool keepWorld = true);

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    void AttachComponent(std::unique_ptr<Component> component);
    size_t ComponentCount() const { return m_Components.size(); }
    Component* ComponentAt(size_t i) const { return m_Components[i].get(); }

    template <class T>
    T* GetComponent() const {
        for (auto& c : m_Components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : m_Components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    // On this node or the nearest ancestor that has one.
    template <class T>
    T* GetComponentInParent(bool includeInactive = true) const {
        for (const Node* n = this; n; n = n->m_Parent)
            if (includeInactive || n->m_ActiveInHierarchy)
                if (T* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    // Depth first, parents before children, this node included.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !m_ActiveInHierarchy) return;
        GetComponents(out);
        for (auto& child : m_Children)
            child->GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_ActiveInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (auto& child : m_Children)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    Node* FindChild(std::string_view name) const; // direct children only
    Node* FindPath(std::string_view path) const;  // "A/B/C" below this node
    Node* FindDeep(std::string_view name) const;  // any depth, depth first

    // Removes the node at the end of the frame (at once for a template).
    void Destroy();
    bool IsDestroying() const { return m_Destroying; }

    // A root node kept when the scene reloads.
    void KeepAcrossReloads() { m_KeepAcrossReloads = true; }
    bool IsKeptAcrossReloads() const { return m_KeepAcrossReloads; }

    // Deep copy of this node and everything under it, outside any scene. References that
    // point inside the copied tree are remapped to the copy; others are kept.
    std::unique_ptr<Node> Clone() const;

private:
    friend class Scene;
    friend class Component;

    void UpdateActiveInHierarchy(bool parentActive, std::vector<Component*>& changed);
    void SetSceneRecursive(Scene* scene);
    std::unique_ptr<Node> DetachFromParent();
    void AdoptChild(std::unique_ptr<Node> child);

    std::string m_Name;
    Transform m_Transform{*this};
    Scene* m_Scene = nullptr;
    Node* m_Parent = nullptr;
    NodeList m_Children;
    std::vector<std::unique_ptr<Component>> m_Components;
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = true;
    bool m_Destroying = false;
    bool m_KeepAcrossReloads = false;
};

} // namespace mq

template <class T>
T* mq::Component::GetComponent() const {
    return m_Node->GetComponent<T>();
}
