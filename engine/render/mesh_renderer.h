#pragma once
#include <memory>

#include <glm/glm.hpp>

#include "engine/render/material.h"
#include "engine/render/primitive.h"
#include "engine/scene/component.h"

namespace mq {

// Draws one generated shape with a material at its node. The shape is scaled by `size` and
// centred on `offset` in the node's own space, so a node's children do not inherit the look.
class MeshRenderer : public Component {
    MQ_COMPONENT(MeshRenderer)
public:
    PrimitiveShape shape = PrimitiveShape::Box;
    std::shared_ptr<Material> material; // may be shared with other renderers; none draws plain white
    glm::vec3 size{1};
    glm::vec3 offset{0};
    bool castsShadow = false; // a soft dark disc on the ground below

    static void Describe(Fields<MeshRenderer>& f) {
        f.Add("shape", &MeshRenderer::shape);
        f.Add("material", &MeshRenderer::material);
        f.Add("size", &MeshRenderer::size);
        f.Add("offset", &MeshRenderer::offset);
        f.Add("castsShadow", &MeshRenderer::castsShadow);
    }

    void OnCreate() override;

    // A material only this renderer shows: a copy of the current one, made on the first call,
    // so changing it leaves every other renderer as it was. Assigning `material` afterwards
    // replaces the copy.
    Material& OwnMaterial();

    // What is drawn: the current material, or the plain white default.
    const Material& ShownMaterial() const;
    static const Material& DefaultMaterial();

    glm::mat4 MeshToWorld() const;
    Bounds WorldBounds() const;

private:
    std::weak_ptr<Material> m_OwnCopy;
};

} // namespace mq
