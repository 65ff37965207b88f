/*
 * Opens the window with its renderers and font, then draws each frame in layers: the scene, its
 * interface and last the recorded overlay. The draw list collected for the scene is also handed to
 * the interface, so the scene has to come first.
 */
#include "engine/frontend/frontend.h"

#include "engine/core/log.h"
#include "engine/scene/scene.h"

namespace mq {

std::unique_ptr<Frontend> Frontend::Open(const WindowOptions& options, WindowFailure& failure,
                                         std::string& message) {
    auto window = Window::Open(options, failure, message);
    if (!window) return nullptr;
    std::unique_ptr<Frontend> f(new Frontend());
    // The window comes first because the renderers' Init calls need its GL context.
    f->m_Window = std::move(window);
    std::string error;
    if (!f->m_SceneRenderer.Init(error) || !f->m_OverlayRenderer.Init(error) || !f->m_Interface.Init(error)) {
        failure = WindowFailure::NoGraphics;
        message = "the graphics driver refused the game's shaders: " + error;
        return nullptr;
    }
    f->m_Font = Font::Load(std::string(Font::DEFAULT_PATH), error);
    // A missing font isn't fatal: the overlay gets a null font and the game still opens.
    if (!f->m_Font) Log::Error("no text on screen: {}", error);
    f->m_Overlay.SetFont(f->m_Font.get());
    return f;
}

void Frontend::Render(const Scene* scene) {
    glm::ivec2 pixels = m_Window->PixelSize();
    if (scene)
        CollectDrawList(*scene, m_DrawList);
    else
        m_DrawList.Clear();
    m_SceneRenderer.Draw(m_DrawList, pixels, m_Background);
    if (scene) m_Interface.Draw(*scene, m_DrawList, pixels, m_Font.get(), m_OverlayRenderer);
    m_OverlayRenderer.Draw(m_Overlay, pixels);
    // Without this, the next frame would draw this frame's overlay again.
    m_Overlay.Clear();
}

bool Frontend::SaveScreenshot(const std::string& path, std::string& error) const {
    return WritePng(ReadPixels(), path, error);
}

} // namespace mq
