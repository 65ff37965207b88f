/*
 * Gives a renderer its material, placement and world box. Materials stay shared until OwnMaterial
 * is called, and bounds are recomputed from the current transform on each call.
 */
#include "engine/render/mesh_renderer.h"

#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/scene/node.h"

namespace mq {

MQ_REGISTER_COMPONENT(MeshRenderer);

void MeshRenderer::OnCreate() {
    if (shape >= PrimitiveShape::COUNT) {
        Log::Error("MeshRenderer on {}: there is no shape number {}; drawing a box", GetNode().Name(),
                   static_cast<int>(shape));
        shape = PrimitiveShape::Box;
    }
}

Material& MeshRenderer::OwnMaterial() {
    // The weak pointer matches only while `material` is still the copy made here; after another is
    // assigned, the next call copies again.
    if (!material || m_OwnCopy.lock() != material) {
        material = std::make_shared<Material>(material ? *material : Material{});
        m_OwnCopy = material;
    }
    return *material;
}

const Material& MeshRenderer::ShownMaterial() const {
    return material ? *material : DefaultMaterial();
}

const Material& MeshRenderer::DefaultMaterial() {
    static const Material plain;
    return plain;
}

// Applies right to left: scale, offset, node. Size 2 with offset 1 centres the shape at 1, not 2.
glm::mat4 MeshRenderer::MeshToWorld() const {
    return GetTransform().LocalToWorld() * glm::translate(glm::mat4(1), offset) *
           glm::scale(glm::mat4(1), size);
}

Bounds MeshRenderer::WorldBounds() const {
    Bounds local = PrimitiveBounds(shape);
    glm::mat4 m = MeshToWorld();
    Bounds out{glm::vec3(std::numeric_limits<float>::max()), glm::vec3(std::numeric_limits<float>::lowest())};
    // Bits of i pick each corner: 5 takes max x, min y, max z. Rotation can make any corner the
    // extreme.
    for (int i = 0; i < 8; ++i) {
        glm::vec3 corner((i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y,
                         (i & 4) ? local.max.z : local.min.z);
        glm::vec3 w = glm::vec3(m * glm::vec4(corner, 1));
        out.min = glm::min(out.min, w);
        out.max = glm::max(out.max, w);
    }
    return out;
}

} // namespace mq
