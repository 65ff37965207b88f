// The interface's icons, drawn from shapes so the game needs no image files. Each icon is a
// table of filled shapes in its own square ([-0.5, 0.5], y up), drawn in order.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>

#include "engine/render/draw2d.h"
#include "engine/render/icon_pen.h"

namespace mq {
namespace {

// Which of the icon's three colours a shape takes.
enum class Shade : uint8_t { Base, Dark, Light };

// One filled shape. `at` holds the points: the centre of a circle or arc, the low and high
// corners of a box, the ends of a line, the corners of a polygon. `v` holds the sizes: a
// circle's radius; an arc's inner and outer radius, start and sweep; a rounded box's corner
// radius; a line's thickness. A shape with copies is drawn that many times, each turned
// `copyTurn` degrees further about the icon's centre.
struct IconShape {
    enum class Kind : uint8_t { Circle, Arc, Poly, Box, RoundBox, Line };
    Kind kind;
    Shade shade;
    uint8_t corners = 0;
    uint8_t copies = 1;
    float copyTurn = 0;
    std::array<glm::vec2, 4> at{};
    std::array<float, 4> v{};
};

using Kind = IconShape::Kind;
using enum Shade;

IconShape Circle(glm::vec2 centre, float radius, Shade shade) {
    return {Kind::Circle, shade, 0, 1, 0, {centre}, {radius}};
}
IconShape Arc(glm::vec2 centre, float inner, float outer, float start, float sweep, Shade shade) {
    return {Kind::Arc, shade, 0, 1, 0, {centre}, {inner, outer, start, sweep}};
}
IconShape Poly(std::initializer_list<glm::vec2> corners, Shade shade) {
    IconShape s{Kind::Poly, shade, static_cast<uint8_t>(std::min<size_t>(corners.size(), 4))};
    std::copy_n(corners.begin(), s.corners, s.at.begin());
    return s;
}
IconShape Box(glm::vec2 lo, glm::vec2 hi, Shade shade) {
    return {Kind::Box, shade, 0, 1, 0, {lo, hi}};
}
IconShape RoundBox(glm::vec2 lo, glm::vec2 hi, float radius, Shade shade) {
    return {Kind::RoundBox, shade, 0, 1, 0, {lo, hi}, {radius}};
}
IconShape Line(glm::vec2 a, glm::vec2 b, float thickness, Shade shade) {
    return {Kind::Line, shade, 0, 1, 0, {a, b}, {thickness}};
}
IconShape Copies(IconShape s, int copies, float turn) {
    s.copies = static_cast<uint8_t>(copies);
    s.copyTurn = turn;
    return s;
}

const IconShape COIN[] = {
    Circle({0, 0}, 0.46f, Base),
    Arc({0, 0}, 0.30f, 0.36f, 0, 360, Dark),
    Box({-0.06f, -0.17f}, {0.06f, 0.17f}, Dark),
    Arc({0, 0}, 0.39f, 0.43f, 290, 70, Light),
};
const IconShape DISC[] = {
    Arc({0, 0}, 0.12f, 0.47f, 0, 360, Base),
    Arc({0, 0}, 0.12f, 0.19f, 0, 360, Dark),
    Arc({0, 0}, 0.25f, 0.38f, 300, 55, Light),
    Arc({0, 0}, 0.25f, 0.38f, 120, 55, Light),
};
const IconShape POPCORN[] = {
    // the puffs over the cup
    Circle({-0.24f, 0.14f}, 0.12f, Light),
    Circle({-0.08f, 0.2f}, 0.13f, Light),
    Circle({0.1f, 0.19f}, 0.13f, Light),
    Circle({0.25f, 0.13f}, 0.11f, Light),
    Circle({0.0f, 0.33f}, 0.12f, Light),
    Circle({-0.18f, 0.29f}, 0.1f, Light),
    Circle({0.18f, 0.3f}, 0.1f, Light),
    // the striped cup and its rim
    Poly({{-0.26f, -0.46f}, {0.26f, -0.46f}, {0.36f, 0.08f}, {-0.36f, 0.08f}}, Base),
    Poly({{-0.15f, -0.46f}, {-0.07f, -0.46f}, {-0.097f, 0.08f}, {-0.208f, 0.08f}}, Dark),
    Poly({{0.07f, -0.46f}, {0.15f, -0.46f}, {0.208f, 0.08f}, {0.097f, 0.08f}}, Dark),
    Box({-0.37f, 0.04f}, {0.37f, 0.1f}, Dark),
};
const IconShape COLA[] = {
    // the bent straw
    Line({0.04f, 0.28f}, {0.16f, 0.47f}, 0.07f, Base),
    Line({0.14f, 0.47f}, {0.3f, 0.47f}, 0.07f, Base),
    // the cup, its band and its lid
    Poly({{-0.22f, -0.46f}, {0.22f, -0.46f}, {0.3f, 0.22f}, {-0.3f, 0.22f}}, Base),
    Poly({{-0.255f, -0.16f}, {0.255f, -0.16f}, {0.277f, 0.02f}, {-0.277f, 0.02f}}, Dark),
    RoundBox({-0.34f, 0.2f}, {0.34f, 0.3f}, 0.03f, Light),
};
const IconShape BOX[] = {
    Box({-0.42f, -0.4f}, {0.42f, 0.22f}, Base), Box({-0.46f, 0.2f}, {0.46f, 0.38f}, Light), // the lid
    Box({-0.07f, -0.4f}, {0.07f, 0.38f}, Dark),                                             // the tape
};
const IconShape TRASH[] = {
    Poly({{-0.24f, -0.46f}, {0.24f, -0.46f}, {0.3f, 0.2f}, {-0.3f, 0.2f}}, Base),
    // the ribs, spreading upwards with the can
    Line({-0.108f, -0.36f}, {-0.132f, 0.1f}, 0.05f, Dark),
    Line({0, -0.36f}, {0, 0.1f}, 0.05f, Dark),
    Line({0.108f, -0.36f}, {0.132f, 0.1f}, 0.05f, Dark),
    // the lid and its handle
    RoundBox({-0.38f, 0.24f}, {0.38f, 0.33f}, 0.03f, Base),
    RoundBox({-0.1f, 0.31f}, {0.1f, 0.41f}, 0.03f, Base),
};
const IconShape LOCK[] = {
    // the shackle
    Arc({0, 0.1f}, 0.16f, 0.25f, 270, 180, Base),
    Box({-0.25f, -0.02f}, {-0.16f, 0.1f}, Base),
    Box({0.16f, -0.02f}, {0.25f, 0.1f}, Base),
    // the body and its keyhole
    RoundBox({-0.34f, -0.46f}, {0.34f, 0.04f}, 0.06f, Base),
    Circle({0, -0.15f}, 0.07f, Dark),
    Poly({{-0.035f, -0.17f}, {0.035f, -0.17f}, {0.055f, -0.34f}, {-0.055f, -0.34f}}, Dark),
};
const IconShape ARROW[] = {
    // points up before turning
    Poly({{0, 0.48f}, {0.4f, 0.04f}, {-0.4f, 0.04f}}, Base),
    Box({-0.14f, -0.46f}, {0.14f, 0.06f}, Base),
};
const IconShape GEAR[] = {
    Copies(Poly({{-0.09f, 0.28f}, {-0.06f, 0.47f}, {0.06f, 0.47f}, {0.09f, 0.28f}}, Base), 8, 45), // teeth
    Arc({0, 0}, 0.14f, 0.35f, 0, 360, Base),
    Arc({0, 0}, 0.14f, 0.19f, 0, 360, Dark),
};
const IconShape SOUND_ON[] = {
    Box({-0.42f, -0.13f}, {-0.24f, 0.13f}, Base), // the speaker
    Poly({{-0.24f, -0.13f}, {-0.04f, -0.32f}, {-0.04f, 0.32f}, {-0.24f, 0.13f}}, Base),
    Arc({-0.04f, 0}, 0.14f, 0.2f, 50, 80, Base),
    Arc({-0.04f, 0}, 0.28f, 0.34f, 45, 90, Base),
};
const IconShape SOUND_OFF[] = {
    Box({-0.42f, -0.13f}, {-0.24f, 0.13f}, Base), // the speaker
    Poly({{-0.24f, -0.13f}, {-0.04f, -0.32f}, {-0.04f, 0.32f}, {-0.24f, 0.13f}}, Base),
    Line({0.1f, -0.15f}, {0.4f, 0.15f}, 0.08f, Base),
    Line({0.1f, 0.15f}, {0.4f, -0.15f}, 0.08f, Base),
};
const IconShape VIBRATION[] = {
    // the phone, its screen and its button
    RoundBox({-0.17f, -0.36f}, {0.17f, 0.36f}, 0.05f, Base),
    Box({-0.12f, -0.26f}, {0.12f, 0.28f}, Dark),
    Circle({0, -0.31f}, 0.025f, Light),
    // a zigzag either side
    Line({-0.26f, 0.2f}, {-0.33f, 0.1f}, 0.05f, Base),
    Line({-0.33f, 0.1f}, {-0.26f, 0}, 0.05f, Base),
    Line({-0.26f, 0}, {-0.33f, -0.1f}, 0.05f, Base),
    Line({-0.33f, -0.1f}, {-0.26f, -0.2f}, 0.05f, Base),
    Line({0.26f, 0.2f}, {0.33f, 0.1f}, 0.05f, Base),
    Line({0.33f, 0.1f}, {0.26f, 0}, 0.05f, Base),
    Line({0.26f, 0}, {0.33f, -0.1f}, 0.05f, Base),
    Line({0.33f, -0.1f}, {0.26f, -0.2f}, 0.05f, Base),
};

// In the order of Icon.
const std::span<const IconShape> ICONS[] = {COIN, DISC,  POPCORN, COLA,     BOX,       TRASH,
                                            LOCK, ARROW, GEAR,    SOUND_ON, SOUND_OFF, VIBRATION};
static_assert(std::size(ICONS) == static_cast<size_t>(Icon::COUNT), "every icon has a table");

void DrawShape(IconPen& pen, const IconShape& s, glm::vec4 colour) {
    const auto& [p, q, r, t] = s.at;
    switch (s.kind) {
    case Kind::Circle:
        pen.Circle(p, s.v[0], colour);
        break;
    case Kind::Arc:
        pen.Arc(p, s.v[0], s.v[1], s.v[2], s.v[3], colour);
        break;
    case Kind::Poly:
        if (s.corners == 3)
            pen.Poly({p, q, r}, colour);
        else
            pen.Poly({p, q, r, t}, colour);
        break;
    case Kind::Box:
        pen.Box(p, q, colour);
        break;
    case Kind::RoundBox:
        pen.RoundBox(p, q, s.v[0], colour);
        break;
    case Kind::Line:
        pen.Line(p, q, s.v[0], colour);
        break;
    }
}

} // namespace

void Draw2D::DrawIcon(Icon icon, glm::vec2 centre, float size, glm::vec4 c, float rotationDegrees) {
    if (!(size > 0) || c.w <= 0 || icon >= Icon::COUNT) return;
    const glm::vec4 shades[] = {c, glm::vec4(glm::vec3(c) * 0.55f, c.w),
                                glm::vec4(glm::mix(glm::vec3(c), glm::vec3(1), 0.55f), c.w)};
    for (const IconShape& s : ICONS[static_cast<size_t>(icon)])
        for (int k = 0; k < s.copies; ++k) {
            IconPen pen{*this, centre, size, rotationDegrees + s.copyTurn * static_cast<float>(k),
                        m_Scratch[2]};
            DrawShape(pen, s, shades[static_cast<size_t>(s.shade)]);
        }
}

} // namespace mq
