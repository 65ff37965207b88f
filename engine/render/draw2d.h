#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace mq {

class Font;

// A rectangle on the screen in pixels, origin at the bottom left, y up.
struct Rect {
    glm::vec2 min{0};
    glm::vec2 max{0};
    glm::vec2 Size() const { return max - min; }
    glm::vec2 Centre() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
};

struct Vertex2D {
    glm::vec2 position;
    glm::vec2 uv;
    uint32_t colour; // RGBA, 8 bits each, red in the lowest byte
};

enum class FillDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
enum class HAlign : uint8_t { Left, Centre, Right };
// Bottom and Top are the bottom and top of the line box (descent and ascent).
enum class VAlign : uint8_t { Baseline, Bottom, Middle, Top };

enum class Icon : uint8_t {
    Coin,
    Disc,
    Popcorn,
    Cola,
    Box,
    Trash,
    Lock,
    Arrow,
    Gear,
    SoundOn,
    SoundOff,
    Vibration,
    COUNT
};

// Screen-space drawing for the interface: shapes, fill bars, text and icons, recorded as
// triangles in drawing order. It does no graphics work itself: the window draws the recorded
// triangles over the scene each frame (one texture, the font's atlas), and headless runs
// simply never look at them. Edges get a one-pixel soft fringe so shapes look smooth without
// multisampling.
//
// Angles are degrees measured clockwise from straight up (12 o'clock).
class Draw2D {
public:
    void Clear();
    // Text is skipped while there is no font.
    void SetFont(Font* font) { m_Font = font; }
    Font* GetFont() const { return m_Font; }

    void FillRect(const Rect& r, glm::vec4 colour, float cornerRadius = 0);
    void OutlineRect(const Rect& r, float thickness, glm::vec4 colour, float cornerRadius = 0);
    void FillCircle(glm::vec2 centre, float radius, glm::vec4 colour);
    void OutlineCircle(glm::vec2 centre, float radius, float thickness, glm::vec4 colour);
    // A ring sector between two radii (inner 0 makes a pie slice); a negative sweep runs
    // anticlockwise.
    void FillArc(glm::vec2 centre, float innerRadius, float outerRadius, float startDegrees,
                 float sweepDegrees, glm::vec4 colour);
    // Points of a convex outline, in either turning direction.
    void FillConvex(std::span<const glm::vec2> points, glm::vec4 colour);
    void FillTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 colour);
    void DrawLine(glm::vec2 a, glm::vec2 b, float thickness, glm::vec4 colour);

    // Fill bars; `amount` is clamped to [0, 1].
    void FillRadial(glm::vec2 centre, float innerRadius, float outerRadius, float amount, glm::vec4 colour,
                    float startDegrees = 0, bool clockwise = true);
    void FillLinear(const Rect& r, float amount, glm::vec4 colour,
                    FillDirection direction = FillDirection::LeftToRight);

    // Text in UTF-8; lines break at '\n'. `size` is the pixel height from the lowest descent
    // to the highest ascent. The anchor is placed on the text box as the alignment says.
    void DrawText(std::string_view text, glm::vec2 anchor, float size, glm::vec4 colour,
                  HAlign h = HAlign::Left, VAlign v = VAlign::Baseline);
    // Width of the widest line and height of all lines; zero without a font.
    glm::vec2 MeasureText(std::string_view text, float size) const;

    // An icon filling a square of `size` pixels around `centre`, turned clockwise.
    void DrawIcon(Icon icon, glm::vec2 centre, float size, glm::vec4 colour, float rotationDegrees = 0);

    const std::vector<Vertex2D>& Vertices() const { return m_Vertices; }
    const std::vector<uint32_t>& Indices() const { return m_Indices; }

    static uint32_t PackColour(glm::vec4 colour);
    // The point at an angle on a circle, in this class' angle convention.
    static glm::vec2 OnCircle(glm::vec2 centre, float radius, float degrees);
    // A rectangle's outline with corners of `radius`, `segments` steps per corner, clockwise.
    static void RoundedOutline(const Rect& r, float radius, int segments, std::vector<glm::vec2>& out);

private:
    uint32_t Vertex(glm::vec2 p, uint32_t colour, glm::vec2 uv);
    uint32_t Vertex(glm::vec2 p, uint32_t colour) { return Vertex(p, colour, m_WhiteUv); }
    void Tri(uint32_t a, uint32_t b, uint32_t c) { m_Indices.insert(m_Indices.end(), {a, b, c}); }
    // A band between two matching outlines with soft outer and inner edges.
    void Band(std::span<const glm::vec2> outer, std::span<const glm::vec2> inner, bool closed,
              glm::vec4 colour);
    glm::vec2 WhiteUv() const;
    // Per point, the offset that moves an outline's edges out by one unit (either side).
    static void Miters(std::span<const glm::vec2> points, bool closed, std::vector<glm::vec2>& out);

    std::vector<Vertex2D> m_Vertices;
    std::vector<uint32_t> m_Indices;
    std::vector<glm::vec2> m_Scratch[3]; // outlines being built; the last one is the icons'
    std::vector<glm::vec2> m_Miters[2];
    Font* m_Font = nullptr;
    glm::vec2 m_WhiteUv{0};
};

} // namespace mq
