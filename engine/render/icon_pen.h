#pragma once
#include <cmath>
#include <initializer_list>
#include <vector>

#include "engine/render/draw2d.h"

namespace mq {

// Draws in an icon's own square, [-0.5, 0.5] on both axes, placed, sized and turned. Shared by
// the drawing library's icons and the interface's symbols, so every icon is drawn the same way.
struct IconPen {
    Draw2D& d;
    glm::vec2 centre;
    float size;
    float turn; // degrees clockwise
    std::vector<glm::vec2>& points;

    glm::vec2 P(glm::vec2 u) const {
        float a = glm::radians(turn), c = std::cos(a), s = std::sin(a);
        return centre + size * glm::vec2(u.x * c + u.y * s, -u.x * s + u.y * c);
    }
    void Circle(glm::vec2 u, float r, glm::vec4 col) { d.FillCircle(P(u), r * size, col); }
    void Arc(glm::vec2 u, float r0, float r1, float start, float sweep, glm::vec4 col) {
        d.FillArc(P(u), r0 * size, r1 * size, start + turn, sweep, col);
    }
    void Poly(std::initializer_list<glm::vec2> pts, glm::vec4 col) {
        points.clear();
        for (glm::vec2 p : pts)
            points.push_back(P(p));
        d.FillConvex(points, col);
    }
    void Box(glm::vec2 lo, glm::vec2 hi, glm::vec4 col) { Poly({lo, {hi.x, lo.y}, hi, {lo.x, hi.y}}, col); }
    void RoundBox(glm::vec2 lo, glm::vec2 hi, float radius, glm::vec4 col) {
        Draw2D::RoundedOutline({lo, hi}, radius, 4, points);
        for (glm::vec2& p : points)
            p = P(p);
        d.FillConvex(points, col);
    }
    void Line(glm::vec2 a, glm::vec2 b, float thickness, glm::vec4 col) {
        d.DrawLine(P(a), P(b), thickness * size, col);
    }
};

} // namespace mq
