#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/input/touch_ids.h"
#include "engine/scene/event.h"

struct SDL_Window;
union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace mq {

class InputState;

struct WindowOptions {
    int width = 1280; // window units; on a high-density display the picture has more pixels
    int height = 720;
    std::string title = "Marquee";
    bool fullscreen = false;
    bool vsync = true;
    int targetFrameRate = 120; // Present waits so frames are no shorter; 0 does not wait
    bool multisample = true;   // smooth edges (4 samples); never with a software rasteriser
};

// Why a window could not be had. Either way the game can still run headless.
enum class WindowFailure { None, NoDisplay, NoGraphics };

// The game's window: SDL2 with an OpenGL 3.3 core context, resizable, aware of high-density
// displays, F11 for fullscreen. It turns the devices' events into the frame's input and the
// window's comings and goings into pause notifications:
//   focus lost or minimised        onPause(true)
//   focus back or restored         onPause(false)
//   closed                         onPause(true) unless already paused, then onQuit
// Only one window can be open at a time.
class Window {
public:
    // Null when there is no display or no usable OpenGL; `failure` and `message` say which.
    static std::unique_ptr<Window> Open(const WindowOptions& options, WindowFailure& failure,
                                        std::string& message);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Reads every waiting device and window event, reporting input into `input` for the next
    // frame. False once the window has been closed.
    bool PumpEvents(InputState& input);
    // Handles one event as PumpEvents would (tests feed events through SDL's queue instead).
    void HandleEvent(const SDL_Event& event, InputState& input);

    bool IsClosing() const { return m_Closing; }
    bool IsPaused() const { return m_Paused; }
    // Closes as if the player had closed the window.
    void Close();

    void SetFullscreen(bool fullscreen);
    bool IsFullscreen() const { return m_Fullscreen; }

    glm::ivec2 Size() const { return m_Size; }           // window units
    glm::ivec2 PixelSize() const { return m_PixelSize; } // the picture, pixels
    uint32_t Id() const;

    // Shows the frame, then waits for the frame-rate target. Returns the real seconds since
    // the previous Present (0 for the first).
    float Present();
    void SetTargetFrameRate(int framesPerSecond) { m_TargetFrameRate = framesPerSecond; }

    Event<bool> onPause;
    Event<> onQuit;
    Event<glm::ivec2> onResize; // new picture size in pixels

private:
    Window() = default;
    void RefreshSize();
    void UpdatePause();
    glm::vec2 ToPixels(float x, float y) const; // window units, y down → pixels, y up
    // The kinds of event HandleEvent passes on.
    void OnWindowChange(const SDL_Event& event, InputState& input);
    void OnKey(const SDL_Event& event, InputState& input);
    void OnMouse(const SDL_Event& event, InputState& input);
    void OnFinger(const SDL_Event& event, InputState& input);
    void OnPad(const SDL_Event& event, InputState& input);
    void OpenController(int deviceIndex, InputState& input);
    void CloseController(InputState& input);

    SDL_Window* m_Window = nullptr;
    void* m_Context = nullptr;
    SDL_GameController* m_Controller = nullptr;
    int32_t m_ControllerId = -1;
    bool m_OwnsControllers = false;
    TouchIds m_Touches;

    glm::ivec2 m_Size{0}, m_PixelSize{0};
    bool m_Fullscreen = false;
    bool m_Focused = true, m_Minimised = false, m_Paused = false, m_Closing = false;

    int m_TargetFrameRate = 120;
    uint64_t m_LastPresent = 0;
};

} // namespace mq
