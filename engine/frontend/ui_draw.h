#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/effects/effects_mesh.h"
#include "engine/frontend/effects_renderer.h"
#include "engine/render/draw2d.h"
#include "engine/ui/ui_painter.h"

namespace mq {

class Font;
class OverlayRenderer;
class Scene;
struct DrawList;

// What goes over the 3-D picture each frame: the particles and lines, seen by the camera that
// drew last on the screen, then every active canvas (world canvases through that camera, then
// the screen's interface), drawn at the screen's real pixel size.
class InterfaceDrawer {
public:
    bool Init(std::string& error) { return m_Effects.Init(error); }
    void Draw(const Scene& scene, const DrawList& list, glm::ivec2 screenPixels, Font* font,
              OverlayRenderer& overlay);

    // What the last Draw recorded (tests look at it).
    const Draw2D& Recorded() const { return m_Draw; }
    const EffectsMesh& LastEffects() const { return m_Mesh; }

private:
    EffectsRenderer m_Effects;
    EffectsMeshBuilder m_Builder;
    EffectsMesh m_Mesh;
    UiPainter m_Painter;
    Draw2D m_Draw;
};

} // namespace mq
