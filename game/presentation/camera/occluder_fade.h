#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"

namespace mq {

// A wall or pillar that turns see-through while it stands between the camera and the player,
// so the player is never lost behind scenery, and solid again once it no longer does. Its
// renderer gets a material of its own the first time it fades; at full opacity the surface is
// drawn with exactly its authored colour again.
class OccluderFade : public Component {
    MQ_COMPONENT(OccluderFade)
public:
    Ref<MeshRenderer> renderer; // the shape that hides and fades; this node's if not set
    float fadedAlpha = 0.3f;    // opacity while hiding, a fraction of the authored one
    float fadeTime = 0.25f;     // seconds from solid to faded and back
    static void Describe(Fields<OccluderFade>& f) {
        f.Add("renderer", &OccluderFade::renderer)
            .Add("fadedAlpha", &OccluderFade::fadedAlpha)
            .Add("fadeTime", &OccluderFade::fadeTime);
    }

    // Whether the straight line from `from` to `to` passes through the renderer's shape (its
    // box, for round shapes too).
    bool Blocks(glm::vec3 from, glm::vec3 to) const;
    // Moves the opacity a frame towards faded (hiding) or solid.
    void Fade(bool hiding, float dt);
    // 1 solid, fadedAlpha fully faded.
    float Opacity() const { return m_Opacity; }
    bool IsHiding() const { return m_Hiding; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Show(float opacity);

    float m_Opacity = 1;
    float m_AuthoredAlpha = 1;
    bool m_Hiding = false;
    bool m_Owned = false; // the renderer shows this fade's own copy of its material
};

// The level's occluders, kept by the scene for the camera rig, which each late frame fades
// those that hide its watched point.
class OccluderSet : public SceneService {
public:
    void Add(OccluderFade& occluder) { m_Occluders.push_back(&occluder); }
    void Remove(OccluderFade& occluder);
    void Update(glm::vec3 camera, glm::vec3 watched, float dt);
    size_t Count() const { return m_Occluders.size(); }

private:
    std::vector<OccluderFade*> m_Occluders;
};

} // namespace mq
