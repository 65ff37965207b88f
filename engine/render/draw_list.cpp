/*
 * Flattens the scene into the plain lists a renderer works through. One depth-first walk copies
 * camera views, notes the first light and sorts shapes by transparency while collecting the bounds
 * of shadow casters. The blobs are made only after the walk, because ground height and shadow
 * strength come from a light that may turn up late in it. Cameras are put in drawing order last.
 */
#include "engine/render/draw_list.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"

namespace mq {
namespace {

struct Walk {
    DrawList& out;
    std::vector<Bounds>& casters;
    const Light* light = nullptr;

    void Visit(const Node& node) {
        if (!node.IsActiveInHierarchy()) return; // nothing below an inactive node is active either
        for (size_t i = 0; i < node.ComponentCount(); ++i) {
            const Component* c = node.ComponentAt(i);
            if (!c->IsEnabled()) continue;
            if (auto* r = dynamic_cast<const MeshRenderer*>(c)) {
                if (r->shape >= PrimitiveShape::COUNT) continue;
                const Material& m = r->ShownMaterial();
                (m.IsTransparent() ? out.transparent : out.opaque)
                    .push_back({r->MeshToWorld(), r->shape, &m});
                if (r->castsShadow) casters.push_back(r->WorldBounds());
            } else if (auto* cam = dynamic_cast<const Camera*>(c)) {
                out.cameras.push_back({cam->View(), cam->clearColour, cam->Target(), cam->depth});
            } else if (auto* l = dynamic_cast<const Light*>(c)) {
                if (!light) light = l;
            }
        }
        for (size_t i = 0; i < node.ChildCount(); ++i)
            Visit(*node.Child(i));
    }
};

// A caster 4 wide and 2 deep whose bottom is 1.5 above the ground gets radius 0.55 * 4 = 2.2 and a
// fade of 1 - 1.5 / 6 = 0.75. A bottom below the ground counts as height 0, with no fading.
ShadowBlob BlobUnder(const Bounds& b, float ground, float strength) {
    glm::vec3 size = b.Size();
    float height = std::max(0.0f, b.min.y - ground);
    float fade = std::clamp(1.0f - height / SHADOW_FADE_HEIGHT, 0.0f, 1.0f);
    // A little wider than the caster's footprint, as a soft shadow is.
    float radius = 0.55f * std::max(size.x, size.z);
    return {{b.Centre().x, ground, b.Centre().z}, radius, std::clamp(strength, 0.0f, 1.0f) * fade};
}

} // namespace

// Emptying the camera items also lets go of their shared render textures, while the vectors keep
// their storage.
void DrawList::Clear() {
    opaque.clear();
    transparent.clear();
    shadows.clear();
    cameras.clear();
    light = LightItem{};
}

void CollectDrawList(const Scene& scene, DrawList& out) {
    out.Clear();
    out.m_CasterBounds.clear();
    Walk walk{out, out.m_CasterBounds};
    for (size_t i = 0; i < scene.RootCount(); ++i)
        walk.Visit(*scene.Root(i));

    float ground = 0, strength = DEFAULT_SHADOW_STRENGTH;
    if (const Light* l = walk.light) {
        glm::vec3 d = l->GetTransform().Forward();
        out.light.direction = glm::length(d) > 0 ? glm::normalize(d) : LightItem{}.direction;
        // A negative intensity counts as zero.
        out.light.colour = l->colour * std::max(0.0f, l->intensity);
        out.light.ambient = l->ambient;
        ground = l->groundHeight;
        strength = l->shadowStrength;
    } else {
        out.light.direction = glm::normalize(out.light.direction);
    }

    for (const Bounds& b : out.m_CasterBounds) {
        // A caster partly under the ground still gets its blob; only one wholly below is left out.
        if (b.max.y < ground) continue; // sunk below the ground: nothing to shade
        ShadowBlob blob = BlobUnder(b, ground, strength);
        if (blob.strength > 0 && blob.radius > 0) out.shadows.push_back(blob);
    }

    // Texture cameras first, then by depth, keeping hierarchy order among equals. There are only
    // ever a few cameras, and an insertion sort needs no scratch memory.
    auto before = [](const CameraItem& a, const CameraItem& b) {
        bool at = a.target != nullptr, bt = b.target != nullptr;
        if (at != bt) return at;
        // Strictly less, so equal depths never count as out of order and the sort leaves them as
        // the walk found them.
        return a.depth < b.depth;
    };
    for (size_t i = 1; i < out.cameras.size(); ++i)
        for (size_t j = i; j > 0 && before(out.cameras[j], out.cameras[j - 1]); --j)
            std::swap(out.cameras[j], out.cameras[j - 1]);
}

} // namespace mq
