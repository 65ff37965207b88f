#pragma once
#include <glm/glm.hpp>

#include "engine/nav/nav_geometry.h"
#include "engine/scene/component.h"

namespace mq {

class NavWorld;

// A box that closes the mesh under it while its node is active (a locked entrance), and
// opens it when the node is switched off. It is cut into the mesh when the level's mesh is
// built, placed where its node is then.
class NavGate : public Component {
    MQ_COMPONENT(NavGate)
public:
    glm::vec3 size{1};

    static void Describe(Fields<NavGate>& f) { f.Add("size", &NavGate::size); }

    // The box as it stands now: centred on the node, turned by its yaw.
    NavBox Box() const;
    // Its gate in the built mesh; -1 before the mesh was built with it.
    int GateIndex() const { return m_Gate; }
    bool IsClosed() const { return m_Closed; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class NavWorld;
    NavWorld* m_World = nullptr;
    int m_Gate = -1;
    bool m_Closed = false;
};

} // namespace mq
