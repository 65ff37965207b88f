/*
 * Keeps the scene tree consistent while nodes are added, moved, switched, searched, copied and
 * destroyed. Changes that may trigger component hooks take one of two paths: a node in a scene
 * hands the work to that scene, while a template node updates its own flags and lists directly.
 * Effective activity is stored per node as its own flag combined with its parent's, so it is
 * worked out again whenever a flag or a parent changes. Copying builds the whole tree first and
 * fills in component fields second.
 */
#include "engine/scene/node.h"

#include <unordered_map>

#include "engine/core/log.h"
#include "engine/scene/scene.h"

namespace mq {

Node::Node(std::string name) : m_Name(std::move(name)) {}

// Left to the members, destruction would run in reverse declaration order, components before
// children, so both lists are emptied by hand.
Node::~Node() {
    // Children first, then our components, so nothing below outlives what it hangs from.
    m_Children.Clear();
    m_Components.clear();
}

// A node without a parent has no list to search here and reports 0, the same as a first child.
size_t Node::SiblingIndex() const {
    if (!m_Parent) return 0;
    for (size_t i = 0; i < m_Parent->m_Children.size(); ++i)
        if (m_Parent->m_Children[i] == this) return i;
    return 0;
}

bool Node::IsChildOf(const Node& ancestor) const {
    for (const Node* n = m_Parent; n; n = n->m_Parent)
        if (n == &ancestor) return true;
    return false;
}

void Node::SetActive(bool active) {
    if (m_ActiveSelf == active) return;
    m_ActiveSelf = active;
    bool parentActive = m_Parent ? m_Parent->m_ActiveInHierarchy : true;
    // Under an inactive parent, switching on changes only the node's own flag: true && false is
    // still false, so nothing below changes and no hook is due.
    if ((active && parentActive) == m_ActiveInHierarchy) return;
    if (m_Scene) {
        m_Scene->ActivityChanged(*this);
    } else {
        std::vector<Component*> unused;
        UpdateActiveInHierarchy(parentActive, unused);
    }
}

void Node::UpdateActiveInHierarchy(bool parentActive, std::vector<Component*>& changed) {
    bool now = parentActive && m_ActiveSelf;
    // An unchanged node ends the walk, since its children were computed from the same value. A
    // child whose own flag is off is therefore not reported when its parent switches on.
    if (now == m_ActiveInHierarchy) return;
    m_ActiveInHierarchy = now;
    for (auto& c : m_Components)
        changed.push_back(c.get());
    for (auto& child : m_Children)
        child->UpdateActiveInHierarchy(now, changed);
}

Node* Node::CreateChild(std::string name) {
    if (m_Scene) return m_Scene->CreateNode(std::move(name), this);
    auto child = std::make_unique<Node>(std::move(name));
    Node* raw = child.get();
    AdoptChild(std::move(child));
    return raw;
}

Node* Node::AddChild(std::unique_ptr<Node> child) {
    if (m_Scene) return m_Scene->Adopt(std::move(child), this);
    Node* raw = child.get();
    AdoptChild(std::move(child));
    return raw;
}

// Needs a parent or a scene, as one of their two lists is searched. The parent link is cleared
// only when the node was really found there.
std::unique_ptr<Node> Node::DetachFromParent() {
    auto& list = m_Parent ? m_Parent->m_Children : m_Scene->m_Roots;
    std::unique_ptr<Node> self = list.Remove(this);
    if (self) m_Parent = nullptr;
    return self;
}

void Node::AdoptChild(std::unique_ptr<Node> child) {
    child->m_Parent = this;
    struct Fix {
        static void Run(Node& n, bool parentActive) {
            n.m_ActiveInHierarchy = parentActive && n.m_ActiveSelf;
            for (auto& c : n.m_Children)
                Run(*c, n.m_ActiveInHierarchy);
        }
    };
    // The attached tree takes on this node's activity without any hook; in a scene, Adopt runs
    // creation and enabling afterwards.
    Fix::Run(*child, m_ActiveInHierarchy);
    child->GetTransform().MarkWorldDirty();
    m_Children.PushBack(std::move(child));
}

void Node::SetParent(Node* parent, bool keepWorld) {
    if (parent == m_Parent) return;
    if (parent && (parent == this || parent->IsChildOf(*this))) {
        Log::Error("Cannot put {} under its own child {}", m_Name, parent->m_Name);
        return;
    }
    if (parent && parent->m_Scene != m_Scene) {
        Log::Error("Cannot move {} into another scene or template; instantiate a copy instead", m_Name);
        return;
    }
    // World values are read while the old parent is still linked, because detaching changes what
    // they are derived from.
    glm::vec3 worldPos = m_Transform.Position();
    glm::quat worldRot = m_Transform.Rotation();
    glm::vec3 worldScale = m_Transform.LossyScale();
    bool wasActive = m_ActiveInHierarchy;

    std::unique_ptr<Node> self;
    if (m_Parent || m_Scene) self = DetachFromParent();
    if (!self) {
        Log::Error("{} cannot be re-parented: it is the root of a template", m_Name);
        return;
    }
    if (parent) {
        parent->m_Children.PushBack(std::move(self));
        m_Parent = parent;
    } else {
        m_Scene->m_Roots.PushBack(std::move(self));
    }
    m_Transform.MarkWorldDirty();
    if (keepWorld) {
        m_Transform.SetPosition(worldPos);
        m_Transform.SetRotation(worldRot);
        glm::vec3 parentScale = parent ? parent->GetTransform().LossyScale() : glm::vec3(1);
        // Worked per axis: world scale 6 under a parent scaled 2 gives local scale 3.
        m_Transform.SetLocalScale(worldScale / parentScale);
    }
    bool parentActive = m_Parent ? m_Parent->m_ActiveInHierarchy : true;
    // The stored flag still dates from the old parent. An active node moved under an inactive one
    // compares false with true, so the change is passed on; equal values need no hooks.
    if ((m_ActiveSelf && parentActive) != wasActive) {
        if (m_Scene)
            m_Scene->ActivityChanged(*this);
        else {
            std::vector<Component*> unused;
            UpdateActiveInHierarchy(parentActive, unused);
        }
    }
}

void Node::AttachComponent(std::unique_ptr<Component> component) {
    // The owner is set first because ComponentAdded runs OnCreate and Enable at once, and Enable
    // reads the component's node.
    component->m_Node = this;
    Component* raw = component.get();
    m_Components.push_back(std::move(component));
    if (m_Scene) m_Scene->ComponentAdded(*raw);
}

Node* Node::FindChild(std::string_view name) const {
    for (auto& c : m_Children)
        if (c->m_Name == name) return c;
    return nullptr;
}

// For "A/B" the first pass takes A and leaves B; the second finds no slash, takes B and ends.
// Empty parts are skipped, so "A//B" equals "A/B" and an empty path gives this node.
Node* Node::FindPath(std::string_view path) const {
    const Node* n = this;
    while (!path.empty() && n) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        n = part.empty() ? n : n->FindChild(part);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Node*>(n);
}

Node* Node::FindDeep(std::string_view name) const {
    // A match anywhere below the first child wins over a direct match in the second.
    for (auto& c : m_Children) {
        if (c->m_Name == name) return c;
        if (Node* found = c->FindDeep(name)) return found;
    }
    return nullptr;
}

void Node::Destroy() {
    if (m_Destroying) return;
    if (m_Scene) {
        m_Scene->ScheduleDestroy(*this);
        return;
    }
    // A template part goes at once.
    if (m_Parent) {
        auto self = DetachFromParent();
        // This deletes the node whose method is running, so no member may be touched afterwards.
        self.reset();
    } else {
        Log::Error("{} is a template root; its owner must release it", m_Name);
    }
}

void Node::SetSceneRecursive(Scene* scene) {
    m_Scene = scene;
    for (auto& child : m_Children)
        child->SetSceneRecursive(scene);
}

namespace {
class TreeCopy : public CopyContext {
public:
    std::unordered_map<const Object*, Object*> map;
    Object* Remap(Object* source) const override {
        auto it = map.find(source);
        return it == map.end() ? source : it->second;
    }
};

} // namespace

std::unique_ptr<Node> Node::Clone() const {
    TreeCopy copy;
    // First the nodes and components, so references anywhere in the tree can be remapped.
    struct Build {
        static std::unique_ptr<Node> Run(const Node& source, TreeCopy& copy) {
            auto node = std::make_unique<Node>(source.m_Name);
            copy.map[&source] = node.get();
            node->m_Transform.SetLocalPosition(source.m_Transform.LocalPosition());
            node->m_Transform.SetLocalRotation(source.m_Transform.LocalRotation());
            node->m_Transform.SetLocalScale(source.m_Transform.LocalScale());
            node->m_ActiveSelf = source.m_ActiveSelf;
            // The copy has no parent yet, so its own flag decides: a source hidden only by an
            // inactive ancestor gives an active copy. AdoptChild works this out again for the
            // nodes below.
            node->m_ActiveInHierarchy = source.m_ActiveSelf;
            for (auto& c : source.m_Components) {
                std::unique_ptr<Component> made(c->Type().create());
                made->m_Enabled = c->m_Enabled;
                made->m_Node = node.get();
                copy.map[c.get()] = made.get();
                node->m_Components.push_back(std::move(made));
            }
            for (auto& child : source.m_Children)
                node->AdoptChild(Run(*child, copy));
            return node;
        }
        // Relies on Run having appended components and children in source order, so equal indexes
        // pair an original with its copy. The casts to void pointers give the address of the
        // complete object, wherever its Component part sits.
        static void Fields(const Node& source, Node& target, const TreeCopy& copy) {
            for (size_t i = 0; i < source.m_Components.size(); ++i) {
                const Component& s = *source.m_Components[i];
                if (const FieldList* fields = s.Type().fields)
                    for (const FieldInfo& f : fields->Fields())
                        f.copy(dynamic_cast<const void*>(&s),
                               dynamic_cast<void*>(target.m_Components[i].get()), copy);
            }
            for (size_t i = 0; i < source.m_Children.size(); ++i)
                Fields(*source.m_Children[i], *target.m_Children[i], copy);
        }
    };
    auto root = Build::Run(*this, copy);
    Build::Fields(*this, *root, copy);
    return root;
}

} // namespace mq
