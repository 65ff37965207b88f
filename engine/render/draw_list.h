#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/material.h"
#include "engine/render/primitive.h"
#include "engine/render/projection.h"
#include "engine/render/render_texture.h"

namespace mq {

class Scene;

// One shape to draw. The material belongs to the scene and is valid until the scene next
// changes; a draw list is collected and drawn within one frame.
struct DrawItem {
    glm::mat4 meshToWorld{1};
    PrimitiveShape shape = PrimitiveShape::Box;
    const Material* material = nullptr;
};

// A soft dark disc lying on the ground under a shadow caster.
struct ShadowBlob {
    glm::vec3 centre{0};
    float radius = 0;
    float strength = 0; // 0 (invisible) to 1 (black at the centre)
};

struct CameraItem {
    CameraView view;
    glm::vec4 clearColour{0, 0, 0, 1};
    std::shared_ptr<RenderTexture> target; // null: the screen
    int depth = 0;
};

struct LightItem {
    glm::vec3 direction{0.3f, -0.8f, 0.5f}; // where the light travels, unit length
    glm::vec3 colour{1};
    glm::vec3 ambient{0.45f};
};

// Everything the renderer needs for a frame, gathered from the scene without touching any
// graphics device, so it is the same with or without a window.
struct DrawList {
    std::vector<DrawItem> opaque;
    std::vector<DrawItem> transparent;
    std::vector<ShadowBlob> shadows;
    std::vector<CameraItem> cameras; // in drawing order: texture cameras, then screen cameras
    LightItem light;

    void Clear();

private:
    friend void CollectDrawList(const Scene& scene, DrawList& out);
    std::vector<Bounds> m_CasterBounds; // world bounds of this frame's shadow casters
};

// How high above the ground a caster's shadow has faded out completely.
constexpr float SHADOW_FADE_HEIGHT = 6.0f;

// Walks the scene in hierarchy order. Only nodes active in the hierarchy count, and of their
// components only the enabled ones; the first such Light lights the scene (a default sun
// otherwise). Storage is reused, so collecting a steady scene does not allocate.
void CollectDrawList(const Scene& scene, DrawList& out);

} // namespace mq
