#pragma once
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/frontend/overlay_renderer.h"
#include "engine/frontend/scene_renderer.h"
#include "engine/frontend/screenshot.h"
#include "engine/frontend/ui_draw.h"
#include "engine/frontend/window.h"
#include "engine/render/draw2d.h"
#include "engine/render/draw_list.h"
#include "engine/render/font.h"

namespace mq {

class InputState;
class Scene;

// The game as a player sees it: the window, the scene's picture with the interface over it,
// and the devices. A frame goes:
//     frontend.PumpEvents(scene.Service<InputState>());  // false once the window is closed
//     scene.StepFrame(dt);
//     ... the interface records into frontend.Overlay() ...
//     frontend.Render(&scene);
//     frontend.SaveScreenshot(path, error);              // only where a picture is wanted
//     dt = frontend.Present();
// The pause and quit notifications are the window's (GetWindow().onPause, onQuit).
class Frontend {
public:
    // Null when there is no display or no usable OpenGL; the caller can run headless instead.
    static std::unique_ptr<Frontend> Open(const WindowOptions& options, WindowFailure& failure,
                                          std::string& message);

    Window& GetWindow() { return *m_Window; }
    bool PumpEvents(InputState& input) { return m_Window->PumpEvents(input); }

    // Screen-space drawing for this frame; cleared by Render.
    Draw2D& Overlay() { return m_Overlay; }
    // Null when the font file is missing (text is then skipped; the log said why).
    Font* GetFont() { return m_Font.get(); }

    // Draws the scene (or only the background without one), its particles, lines and
    // interface, and then the overlay.
    void Render(const Scene* scene);
    const DrawList& LastDrawList() const { return m_DrawList; }
    const SceneRenderer& GetSceneRenderer() const { return m_SceneRenderer; }
    const InterfaceDrawer& GetInterfaceDrawer() const { return m_Interface; }
    void SetBackground(glm::vec4 colour) { m_Background = colour; }

    // The picture drawn by the last Render, before it is presented.
    Image ReadPixels() const { return ReadPicture(m_Window->PixelSize()); }
    bool SaveScreenshot(const std::string& path, std::string& error) const;

    float Present() { return m_Window->Present(); }

private:
    Frontend() = default;

    // Declared first so the GL objects below are released while the context still exists.
    std::unique_ptr<Window> m_Window;
    SceneRenderer m_SceneRenderer;
    OverlayRenderer m_OverlayRenderer;
    InterfaceDrawer m_Interface;
    std::unique_ptr<Font> m_Font;
    Draw2D m_Overlay;
    DrawList m_DrawList;
    glm::vec4 m_Background{0.12f, 0.12f, 0.14f, 1};
};

} // namespace mq
