/*
 * Draws the effects and then the interface over them, refilling a mesh and a 2-D draw list that
 * stay readable until the next call.
 */
#include "engine/frontend/ui_draw.h"

#include "engine/effects/effects_system.h"
#include "engine/frontend/overlay_renderer.h"
#include "engine/render/draw_list.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui_system.h"

namespace mq {

void InterfaceDrawer::Draw(const Scene& scene, const DrawList& list, glm::ivec2 pixels, Font* font,
                           OverlayRenderer& overlay) {
    const CameraItem* main = nullptr;
    // There is no break, so the last camera without a render target wins.
    for (const CameraItem& camera : list.cameras)
        if (!camera.target) main = &camera;
    CameraView view;
    if (main) {
        view = main->view;
        view.viewport = glm::vec2(pixels);
    }

    m_Mesh.Clear();
    if (const EffectsSystem* effects = scene.FindService<EffectsSystem>(); effects && main) {
        m_Builder.Build(*effects, view, m_Mesh);
        m_Effects.Draw(m_Mesh, view, pixels);
    }

    m_Draw.Clear();
    m_Draw.SetFont(font);
    if (const UiSystem* ui = scene.FindService<UiSystem>()) {
        // Without a screen camera the effects are skipped, but the interface is still painted,
        // with a null view.
        m_Painter.Paint(*ui, main ? &view : nullptr, m_Draw);
        overlay.Draw(m_Draw, pixels);
    }
}

} // namespace mq
