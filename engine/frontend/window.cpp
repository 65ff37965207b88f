/*
 * Opens an SDL window with an OpenGL context, feeds its events to InputState and paces the frames.
 * Open builds everything step by step and leaves cleanup after a failure to the destructor.
 * PumpEvents drains SDL's queue through HandleEvent, which sorts each event to a handler that
 * converts codes and coordinates before reporting them. Focus, minimise and close flags are
 * combined into one paused state, and listeners hear only its changes. Present swaps the buffers
 * and measures the time between frames.
 */
#include "engine/frontend/window.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "engine/core/log.h"
#include "engine/frontend/sdl_keys.h"
#include "engine/input/input_state.h"
#include "engine/render/screen.h"

namespace mq {
namespace {

// A touch screen's finger numbers are only unique per device.
int64_t FingerKey(const SDL_TouchFingerEvent& f) {
    // Mixes the device id into the finger id, so that finger 0 on two touch screens gets two
    // different keys. The multiplication is unsigned because it may wrap around.
    return static_cast<int64_t>(static_cast<uint64_t>(f.fingerId) ^
                                (static_cast<uint64_t>(f.touchId) * 0x9E3779B97F4A7C15ull));
}

float AxisValue(int16_t raw, bool flip) {
    // The raw range is lopsided: -32768 / 32767 is just below -1, so the low end is clamped, while
    // 32767 gives exactly 1.
    float v = std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
    return flip ? -v : v; // SDL's sticks grow downwards; the game's grow away from the player
}

SDL_Window* CreateGlWindow(const WindowOptions& o, bool multisample) {
    // SDL keeps GL attributes between calls and reads them when the window is created, so a second
    // attempt starts from the defaults and sets them all before SDL_CreateWindow.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisample ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisample ? 4 : 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    return SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            std::max(1, o.width), std::max(1, o.height), flags);
}

bool IsSoftwareRasteriser() {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer) return false;
    std::string_view r(renderer);
    return r.find("llvmpipe") != r.npos || r.find("softpipe") != r.npos || r.find("Software") != r.npos;
}

} // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, WindowFailure& failure,
                                     std::string& message) {
    failure = WindowFailure::None;
    message.clear();
    // Touches and the mouse stay apart: a finger is never also reported as the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Keeps a fullscreen window on show when the player switches to another one.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // A failure here returns before a Window exists, so the destructor's SDL_QuitSubSystem is
    // matched by a successful init.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        failure = WindowFailure::NoDisplay;
        message = std::string("no display available (") + SDL_GetError() + ")";
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    // Multisampling belongs to the window's pixel format, so changing it means a new window as
    // well as a new context. The old context goes before the window it was made for, and both
    // pointers stay null or valid for the destructor.
    auto create = [&](bool multisample) {
        if (w->m_Context) SDL_GL_DeleteContext(w->m_Context);
        if (w->m_Window) SDL_DestroyWindow(w->m_Window);
        w->m_Context = nullptr;
        w->m_Window = CreateGlWindow(options, multisample);
        if (w->m_Window) w->m_Context = SDL_GL_CreateContext(w->m_Window);
    };
    create(options.multisample);
    if (!w->m_Context && options.multisample) create(false); // some drivers offer no multisampled picture
    if (!w->m_Window || !w->m_Context) {
        // A window without a context means that OpenGL failed; no window at all counts as a
        // display failure.
        failure = w->m_Window ? WindowFailure::NoGraphics : WindowFailure::NoDisplay;
        message = std::string(w->m_Window ? "no OpenGL 3.3 core context (" : "cannot open a window (") +
                  SDL_GetError() + ")";
        return nullptr; // the destructor releases what was made
    }
    // The renderer's name can only be asked for with a current context, which SDL_GL_CreateContext
    // has just provided. That is why the window is first made with multisampling and then made
    // again without it.
    if (w->m_Context && options.multisample && IsSoftwareRasteriser()) {
        // Drawn on the CPU, four samples a pixel cost three quarters of the frame rate.
        Log::Info("software OpenGL ({}): drawing without multisampling",
                  reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        create(false);
        if (!w->m_Context) {
            failure = WindowFailure::NoGraphics;
            message = std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")";
            return nullptr;
        }
    }
    // epoxy packs the version as major * 10 + minor, so 3.3 is 33, and a result of 21 is reported
    // as "2.1".
    if (epoxy_gl_version() < 33) {
        failure = WindowFailure::NoGraphics;
        message = "OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                  std::to_string(epoxy_gl_version() % 10);
        return nullptr;
    }
    // Failing to switch vsync off is ignored; only a refused request for vsync is worth a warning.
    // Neither stops the window from opening.
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync)
        Log::Warning("vsync is not available: {}", SDL_GetError());
    // Remembered so that the destructor quits this subsystem only if it was started. The game runs
    // on without gamepads.
    w->m_OwnsControllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!w->m_OwnsControllers) Log::Warning("gamepads are not available: {}", SDL_GetError());
    w->m_Fullscreen = options.fullscreen;
    w->m_TargetFrameRate = options.targetFrameRate;
    // The stored pixel size is still zero, so this first call also fills in Screen. Nobody can
    // have subscribed to onResize yet.
    w->RefreshSize();
    return w;
}

Window::~Window() {
    // Released in reverse order of creation: the pad before its subsystem, the context before its
    // window, and video last.
    if (m_Controller) SDL_GameControllerClose(m_Controller);
    if (m_OwnsControllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (m_Context) SDL_GL_DeleteContext(m_Context);
    if (m_Window) SDL_DestroyWindow(m_Window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

uint32_t Window::Id() const {
    return SDL_GetWindowID(m_Window);
}

void Window::RefreshSize() {
    glm::ivec2 size, pixels;
    SDL_GetWindowSize(m_Window, &size.x, &size.y);
    SDL_GL_GetDrawableSize(m_Window, &pixels.x, &pixels.y);
    m_Size = size;
    // m_Size is stored before this return because window units can change while the pixel count
    // stays the same, and ToPixels needs both to be current.
    if (pixels == m_PixelSize) return;
    m_PixelSize = pixels;
    Screen::SetSize(pixels.x, pixels.y);
    // A window 1280 units wide with 2560 pixels has a scale of 2. A zero width falls back to 1
    // rather than dividing by zero.
    Screen::SetPixelScale(size.x > 0 ? static_cast<float>(pixels.x) / static_cast<float>(size.x) : 1.0f);
    onResize.Raise(pixels);
}

glm::vec2 Window::ToPixels(float x, float y) const {
    glm::vec2 scale =
        m_Size.x > 0 && m_Size.y > 0 ? glm::vec2(m_PixelSize) / glm::vec2(m_Size) : glm::vec2(1);
    // With 1280x720 units shown as 2560x1440 pixels, the point (100, 50) becomes (200, 1440 - 100)
    // = (200, 1340).
    return {x * scale.x, static_cast<float>(m_PixelSize.y) - y * scale.y};
}

void Window::UpdatePause() {
    // Closing counts as paused too, so regaining focus after Close cannot raise onPause(false).
    bool paused = m_Closing || m_Minimised || !m_Focused;
    if (paused == m_Paused) return;
    m_Paused = paused;
    onPause.Raise(paused);
}

void Window::Close() {
    // Makes onQuit a one-time event, even when SDL sends both a window close and SDL_QUIT. The
    // flag is set before the events are raised, so a listener that calls Close again returns here.
    if (m_Closing) return;
    m_Closing = true;
    UpdatePause();
    onQuit.Raise();
}

void Window::SetFullscreen(bool fullscreen) {
    if (SDL_SetWindowFullscreen(m_Window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning("cannot switch fullscreen: {}", SDL_GetError());
        return;
    }
    // Reached only when SDL made the switch, so the flag keeps describing the real mode and the
    // next F11 toggles from there.
    m_Fullscreen = fullscreen;
    RefreshSize();
}

void Window::OpenController(int deviceIndex, InputState& input) {
    // Does nothing while a pad is open, or when SDL has no controller mapping for the device.
    if (m_Controller || !SDL_IsGameController(deviceIndex)) return;
    m_Controller = SDL_GameControllerOpen(deviceIndex);
    if (!m_Controller) {
        Log::Warning("cannot open gamepad {}: {}", deviceIndex, SDL_GetError());
        return;
    }
    // Pads are opened by device index, but later events name them by instance id, so the id is
    // kept for comparing.
    m_ControllerId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m_Controller));
    input.SetPadConnected(true);
}

void Window::CloseController(InputState& input) {
    SDL_GameControllerClose(m_Controller);
    m_Controller = nullptr;
    // Cleared before the search below, since OpenController refuses to work while m_Controller is
    // set. Reporting the disconnect first also releases the old pad's buttons before a new one
    // connects.
    m_ControllerId = -1;
    input.SetPadConnected(false);
    // Another pad that was plugged in meanwhile takes over.
    for (int i = 0; i < SDL_NumJoysticks() && !m_Controller; ++i)
        OpenController(i, input);
}

bool Window::PumpEvents(InputState& input) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        HandleEvent(e, input);
    return !m_Closing;
}

void Window::HandleEvent(const SDL_Event& e, InputState& input) {
    switch (e.type) {
    case SDL_QUIT:
        Close();
        break;
    case SDL_WINDOWEVENT:
        if (e.window.windowID == Id()) OnWindowChange(e, input);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        OnKey(e, input);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
        OnMouse(e, input);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        OnFinger(e, input);
        break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        OnPad(e, input);
        break;
    default:
        break;
    }
}

void Window::OnWindowChange(const SDL_Event& e, InputState& input) {
    switch (e.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
        Close();
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        m_Focused = false;
        input.ReleaseAll(); // keys let go while away would never report their release
        m_Touches.Clear();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        m_Focused = true;
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        m_Minimised = true;
        input.ReleaseAll();
        m_Touches.Clear();
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        m_Minimised = false;
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        RefreshSize();
        break;
    default:
        break;
    }
    // Runs after each window event, but raises onPause only on a change. Losing focus and then
    // being minimised gives one onPause(true), and both must be undone before onPause(false).
    UpdatePause();
}

void Window::OnKey(const SDL_Event& e, InputState& input) {
    const bool down = e.type == SDL_KEYDOWN;
    // Auto-repeat is dropped here, so holding F11 does not keep toggling fullscreen.
    if (down && e.key.repeat) return;
    const Key key = KeyFromScancode(e.key.keysym.scancode);
    if (down && key == Key::F11) SetFullscreen(!m_Fullscreen);
    input.SetKey(key, down);
}

// The left button is the mouse pointer; the mouse events SDL makes up from touches are left
// to the finger events.
void Window::OnMouse(const SDL_Event& e, InputState& input) {
    if (e.type == SDL_MOUSEMOTION) {
        if (e.motion.which == SDL_TOUCH_MOUSEID) return;
        const glm::vec2 p = ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        // The hover position follows each move, while InputState ignores PointerMove unless the
        // left button is down.
        input.MouseMoved(p);
        input.PointerMove(MOUSE_POINTER, p);
        return;
    }
    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
    const glm::vec2 p = ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
    if (e.type == SDL_MOUSEBUTTONDOWN)
        input.PointerDown(MOUSE_POINTER, p);
    else
        input.PointerUp(MOUSE_POINTER, p);
}

void Window::OnFinger(const SDL_Event& e, InputState& input) {
    // Finger positions are fractions of the window.
    const glm::vec2 p(e.tfinger.x * static_cast<float>(m_PixelSize.x),
                      (1.0f - e.tfinger.y) * static_cast<float>(m_PixelSize.y));
    // The key stays the same from press to lift, and m_Touches turns it into a small id.
    const int64_t finger = FingerKey(e.tfinger);
    if (e.type == SDL_FINGERDOWN) {
        input.PointerDown(m_Touches.Press(finger), p);
    } else if (e.type == SDL_FINGERMOTION) {
        // An unknown finger gives a negative id and is skipped. This happens when focus loss
        // cleared m_Touches while the finger was still on the glass.
        if (int id = m_Touches.Find(finger); id >= 0) input.PointerMove(id, p);
    } else if (int id = m_Touches.Lift(finger); id >= 0) {
        input.PointerUp(id, p);
    }
}

// Only the pad in use is heard; another one plugged in waits until this one goes.
void Window::OnPad(const SDL_Event& e, InputState& input) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // For an added device this field is a device index; for a removed one it is the instance
        // id, hence the comparison with m_ControllerId below.
        OpenController(e.cdevice.which, input);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (m_Controller && e.cdevice.which == m_ControllerId) CloseController(input);
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.which != m_ControllerId) break;
        if (auto axis = PadAxisFromSdl(static_cast<SDL_GameControllerAxis>(e.caxis.axis))) {
            // Only the sticks' vertical axes are flipped; triggers and horizontal axes keep SDL's
            // direction.
            const bool flip = *axis == PadAxis::LeftY || *axis == PadAxis::RightY;
            input.SetPadAxis(*axis, AxisValue(e.caxis.value, flip));
        }
        break;
    default: // a button
        if (e.cbutton.which != m_ControllerId) break;
        if (auto button = PadButtonFromSdl(static_cast<SDL_GameControllerButton>(e.cbutton.button)))
            input.SetPadButton(*button, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    }
}

float Window::Present() {
    SDL_GL_SwapWindow(m_Window);
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    uint64_t now = SDL_GetPerformanceCounter();
    // A zero m_LastPresent means that no frame has been shown yet, so there is nothing to wait
    // for.
    if (m_TargetFrameRate > 0 && m_LastPresent != 0) {
        // The period is in counter ticks: at 1,000,000,000 ticks a second and a target of 120, it
        // is 8,333,333 ticks.
        uint64_t period = static_cast<uint64_t>(frequency / m_TargetFrameRate);
        uint64_t due = m_LastPresent + period;
        // Sleep for the bulk of the wait, then spin the last stretch for an even pace.
        while (now < due) {
            double left = static_cast<double>(due - now) / frequency;
            // SDL_Delay may oversleep, so it aims 1 ms short: with 8 ms left it sleeps 7. At 2 ms
            // or less the loop only polls the counter.
            if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
            now = SDL_GetPerformanceCounter();
        }
    }
    // Taken after the wait, so the result covers the whole frame, including the sleep.
    float seconds =
        m_LastPresent ? static_cast<float>(static_cast<double>(now - m_LastPresent) / frequency) : 0.0f;
    m_LastPresent = now;
    return seconds;
}

} // namespace mq
