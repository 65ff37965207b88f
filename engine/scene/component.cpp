/*
 * Keeps the table of component types by name, and the component operations that go through its
 * node or scene. Routines are handed to the scene's scheduler under this component's own list,
 * which lets them be stopped together.
 */
#include "engine/scene/component.h"

#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/scene/scene.h"

namespace mq {

namespace {
std::unordered_map<std::string, const ComponentType*>& Types() {
    // Built on first use, because registrations run during static initialisation, whose order
    // across source files is not fixed.
    static std::unordered_map<std::string, const ComponentType*> types;
    return types;
}
} // namespace

bool ComponentRegistry::Register(const ComponentType& type) {
    // Only the address is kept, so the type must outlive the table. Registering a name again
    // replaces the earlier type.
    Types()[std::string(type.name)] = &type;
    return true;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    auto it = Types().find(std::string(name));
    return it == Types().end() ? nullptr : it->second;
}

Component::~Component() = default;

Transform& Component::GetTransform() const {
    return m_Node->GetTransform();
}
Scene* Component::GetScene() const {
    return m_Node ? m_Node->GetScene() : nullptr;
}

bool Component::IsActiveAndEnabled() const {
    return m_Enabled && m_Node && m_Node->IsActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (m_Enabled == enabled) return;
    // Stored before the scene is told, so IsActiveAndEnabled already gives the new answer there.
    m_Enabled = enabled;
    if (Scene* s = GetScene()) s->EnabledChanged(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    Scene* scene = GetScene();
    if (!scene || !m_Node->IsActiveInHierarchy() || m_Node->IsDestroying()) {
        Log::Warning("Routine not started: {} on {} is not active in a running scene", Type().name,
                     m_Node ? m_Node->Name() : std::string("?"));
        return {};
    }
    return scene->Routines().Start(&m_Routines, std::move(routine));
}

void Component::StopAllRoutines() {
    if (Scene* s = GetScene()) s->Routines().StopAll(m_Routines);
}

} // namespace mq
