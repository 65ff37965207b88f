/*
 * Fades scenery that comes between the camera and a watched point. A component is listed in the
 * scene's OccluderSet only while enabled; the set holds plain pointers, so leaving it on disable
 * matters. OccluderSet::Update tests the sight line against each listed shape with Blocks and
 * hands the answer to Fade, which moves the opacity one step and lets Show write it to the
 * material.
 */
#include "game/presentation/camera/occluder_fade.h"

#include <algorithm>

#include "engine/core/log.h"

namespace mq {

MQ_REGISTER_COMPONENT(OccluderFade);

void OccluderFade::OnCreate() {
    if (!renderer) renderer = GetComponent<MeshRenderer>();
    if (!renderer) Log::Warning("OccluderFade {}: there is no renderer to fade", GetNode().Name());
}

void OccluderFade::OnEnable() {
    GetScene()->Service<OccluderSet>().Add(*this);
}

void OccluderFade::OnDisable() {
    GetScene()->Service<OccluderSet>().Remove(*this);
    m_Hiding = false;
    Show(1); // switched off faded, it comes back solid
}

bool OccluderFade::Blocks(glm::vec3 from, glm::vec3 to) const {
    if (!renderer) return false;
    // In the shape's own space the shape is its primitive's box: a slab test of the segment.
    const glm::mat4 toMesh = glm::inverse(renderer->MeshToWorld());
    const glm::vec3 a(toMesh * glm::vec4(from, 1));
    const glm::vec3 d = glm::vec3(toMesh * glm::vec4(to, 1)) - a;
    const Bounds box = PrimitiveBounds(renderer->shape);
    // The segment is a + d·t with t from 0 to 1, and each axis narrows the part inside the box.
    // With a = -2, d = 4 and a box from -0.5 to 0.5, that axis leaves 0.375 to 0.625. Starting at
    // 0 and 1 rules out shapes behind the camera or beyond the watched point.
    float enter = 0, leave = 1;
    for (int axis = 0; axis < 3; ++axis) {
        // A segment parallel to this slab never crosses its faces, so dividing is skipped: it
        // either lies between them throughout or misses the box.
        if (std::abs(d[axis]) < 1e-6f) {
            if (a[axis] < box.min[axis] || a[axis] > box.max[axis]) return false;
            continue;
        }
        float t0 = (box.min[axis] - a[axis]) / d[axis];
        float t1 = (box.max[axis] - a[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

void OccluderFade::Fade(bool hiding, float dt) {
    m_Hiding = hiding;
    const float goal = hiding ? fadedAlpha : 1.0f;
    if (m_Opacity == goal) return;
    // The step covers 1 - fadedAlpha in fadeTime: with 0.3, 0.25 s and a 0.05 s frame it is 0.14,
    // five frames in all. A fadeTime of zero gives a step of 1, which the clamp below ends at the
    // goal.
    const float step = fadeTime > 0 ? dt * (1 - fadedAlpha) / fadeTime : 1.0f;
    Show(m_Opacity < goal ? std::min(goal, m_Opacity + step) : std::max(goal, m_Opacity - step));
}

void OccluderFade::Show(float opacity) {
    if (opacity == m_Opacity || !renderer) {
        m_Opacity = opacity;
        return;
    }
    // The authored alpha is read once, before the first write; reading it later would take a faded
    // value for the authored one.
    if (!m_Owned) {
        m_AuthoredAlpha = renderer->ShownMaterial().colour.w;
        m_Owned = true;
    }
    m_Opacity = opacity;
    renderer->OwnMaterial().colour.w = opacity >= 1 ? m_AuthoredAlpha : m_AuthoredAlpha * opacity;
}

void OccluderSet::Remove(OccluderFade& occluder) {
    auto it = std::find(m_Occluders.begin(), m_Occluders.end(), &occluder);
    if (it != m_Occluders.end()) m_Occluders.erase(it);
}

void OccluderSet::Update(glm::vec3 camera, glm::vec3 watched, float dt) {
    for (OccluderFade* occluder : m_Occluders)
        occluder->Fade(occluder->Blocks(camera, watched), dt);
}

} // namespace mq
