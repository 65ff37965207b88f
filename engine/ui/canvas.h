#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/ui/ui_box.h"

namespace mq {

class Camera;
class UiSystem;

enum class CanvasMode : uint8_t {
    Screen, // laid over the whole screen, scaled from the reference resolution
    World,  // a flat panel placed in the level, sized in its own units
};

template <>
struct EnumNames<CanvasMode> {
    static constexpr std::string_view NAMES[] = {"Screen", "World"};
};

// The scale factor of a screen canvas: screen pixels per canvas unit.
//
// Matching the width alone (matchHeight 0) gives sw = screen width / reference width, matching
// the height alone (1) gives sh = screen height / reference height; in between the two are
// blended in log space, s = sw^(1 - m) * sh^m, so a blend of 0.5 treats a screen twice as wide
// and one twice as tall alike. Screen size is in real pixels, so a high-density display gets a
// larger factor and the interface keeps its size on the glass. A reference or screen without a
// positive size gives 1.
float CanvasScaleFactor(glm::vec2 screenPixels, glm::vec2 referenceResolution, float matchHeight);

// The root of an interface tree. Elements (nodes with a UiRect) below it are laid out against
// the canvas's rectangle, which is centred on the canvas's origin: a canvas point is measured
// from the centre of the canvas, in canvas units.
//
// A screen canvas covers the screen: its size is the screen size divided by the scale factor.
// A world canvas is a panel in the level: `worldSize` canvas units, mapped into the world by
// its node's transform (a node scale of 0.01 makes 100 canvas units one world unit); with
// `faceCamera` it is turned towards the camera when drawn. Only screen canvases take pointers.
// Canvases draw in ascending `sortOrder`; higher ones are on top and take pointers first.
class Canvas : public Component {
    MQ_COMPONENT(Canvas)
public:
    CanvasMode mode = CanvasMode::Screen;
    glm::vec2 referenceResolution{1080, 1920};
    float matchHeight = 0.5f; // 0 matches the width, 1 the height
    int sortOrder = 0;
    glm::vec2 worldSize{100, 100};
    bool faceCamera = false;

    static void Describe(Fields<Canvas>& f) {
        f.Add("mode", &Canvas::mode);
        f.Add("referenceResolution", &Canvas::referenceResolution);
        f.Add("matchHeight", &Canvas::matchHeight);
        f.Add("sortOrder", &Canvas::sortOrder);
        f.Add("worldSize", &Canvas::worldSize);
        f.Add("faceCamera", &Canvas::faceCamera);
    }

    bool IsScreenSpace() const { return mode == CanvasMode::Screen; }

    // Screen pixels per canvas unit; 1 for a world canvas.
    float ScaleFactor() const;
    // The canvas's size in canvas units and its rectangle around its origin.
    glm::vec2 Size() const;
    UiBox LocalRect() const { return {-Size() * 0.5f, Size()}; }

    // The screen this canvas is shown on (its scene's, or the default screen for a template).
    glm::vec2 ScreenSize() const;
    UiBox SafeArea() const;

    // Screen pixels to canvas units: ((sx - W/2) / s, (sy - H/2) / s, 0).
    glm::vec3 ScreenToCanvasPoint(glm::vec3 screen) const;
    glm::vec2 CanvasToScreenPoint(glm::vec2 canvas) const;
    // A point of the level as `camera` shows it on the screen, in canvas units (z 0).
    glm::vec3 WorldToCanvasPoint(glm::vec3 world, const Camera& camera) const;
    // Canvas units to screen pixels for a screen canvas; identity for a world canvas, which
    // has no fixed place on the screen.
    glm::mat4 CanvasToScreen() const;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    UiSystem* m_System = nullptr;
};

} // namespace mq
