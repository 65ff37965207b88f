#pragma once
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/ui_draw_list.h"

namespace mq {

class Draw2D;
struct CameraView;

// Turns the scene's interface into screen-space drawing, at the screen's real pixel size, so
// edges and text stay sharp at any window size and pixel density.
//
// World canvases come first, seen through `camera` (left out without one), far ones before
// near ones, so the screen's interface always lies over them; then the screen canvases in
// their order. Plain shapes follow their element exactly (turned, scaled, or in perspective on
// a world canvas); symbols and text are drawn upright to the screen at the element's size,
// symbols turned with it.
class UiPainter {
public:
    void Paint(const UiSystem& ui, const CameraView* camera, Draw2D& out);
    // What the last Paint drew.
    const UiDrawList& LastList() const { return m_List; }

private:
    // Where an element's own points land on the screen.
    struct Placement {
        glm::vec2 origin{0}, x{1, 0}, y{0, 1}; // the local linear map at the element
        const glm::mat4* toWorld = nullptr;    // set for a world canvas: exact points in perspective
        const CameraView* camera = nullptr;
        glm::vec2 Map(glm::vec2 p) const;
        float Scale() const;       // pixels per unit of the element
        float TurnDegrees() const; // clockwise turn of the element's x axis
    };

    void PaintItem(const UiDrawItem& item, const Placement& at, Draw2D& out);
    void PaintImage(const UiDrawItem& item, const Placement& at, Draw2D& out);
    void PaintText(const UiDrawItem& item, const Placement& at, Draw2D& out);
    void Outline(const UiDrawItem& item, std::vector<glm::vec2>& out) const;
    void FillMapped(const Placement& at, glm::vec4 colour, Draw2D& out);

    UiDrawList m_List;
    std::vector<glm::vec2> m_Shape, m_Piece, m_Clipped, m_Mapped;
    std::vector<std::pair<float, size_t>> m_WorldOrder;
    std::string m_Wrapped;
};

// The colour an image is drawn with: its own, greyed for the disabled look, darkened while
// pressed, and faded by the groups above.
glm::vec4 ShownColour(glm::vec4 colour, bool disabledLook, bool pressed, float alpha);

} // namespace mq
