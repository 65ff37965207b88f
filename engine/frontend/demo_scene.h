#pragma once
#include <memory>

#include "engine/render/render_texture.h"

namespace mq {

class Camera;
class Draw2D;
class MeshRenderer;
class Node;
class Scene;

// A small lit scene that shows what the renderer does: a floor, every shape, blob shadows,
// an edge glow, a see-through box, and a studio camera filming a turning box onto a screen.
// Used to try the window out and to time frames.
struct DemoScene {
    Node* root = nullptr;
    Camera* camera = nullptr;
    Camera* studioCamera = nullptr;
    MeshRenderer* floor = nullptr;
    std::shared_ptr<RenderTexture> film;
};

DemoScene BuildDemoScene(Scene& scene);
// The frame-time label, a row of every icon and the two kinds of fill bar.
void DrawDemoOverlay(Draw2D& draw, float frameSeconds, float time);

} // namespace mq
