/*
 * Turns shapes and text into one growing list of coloured triangles, in the order they are asked
 * for. Rectangles, lines and triangles become convex outlines for FillConvex; rings and rectangle
 * outlines become pairs of matching outlines for Band; a pie is fanned from its centre. FillConvex
 * and Band use the offsets from Miters to put a transparent rim half a pixel outside the edge. The
 * scratch outlines and the white texture position are shared members, so one shape must be
 * finished with them before the next starts.
 */
#include "engine/render/draw2d.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/render/font.h"

namespace mq {
namespace {

constexpr float FRINGE = 1.0f; // width of the soft edge, pixels

// Larger circles get more steps, and a part of a circle gets its share: radius 50 gives 42 for a
// full turn, and a 90 degree sweep takes ceil(10.5) = 11.
int ArcSegments(float radius, float sweepDegrees) {
    int full = std::clamp(static_cast<int>(radius * 0.6f) + 12, 12, 128);
    return std::max(2, static_cast<int>(std::ceil(full * std::abs(sweepDegrees) / 360.0f)));
}

// Writes segments + 1 points, both ends included, so a full turn ends on a repeat of its first
// point.
void ArcPoints(glm::vec2 c, float r, float start, float sweep, int segments, std::vector<glm::vec2>& out) {
    out.clear();
    for (int i = 0; i <= segments; ++i)
        out.push_back(Draw2D::OnCircle(c, r, start + sweep * static_cast<float>(i) / segments));
}

int CornerSegments(float radius) {
    return radius > 0 ? std::clamp(static_cast<int>(radius / 3), 2, 12) : 0;
}

bool Finite(glm::vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

} // namespace

// NaN counts as 0, since std::clamp would let it through and it has no integer value. A channel of
// 0.5 becomes 128.
uint32_t Draw2D::PackColour(glm::vec4 c) {
    auto byte = [](float v) {
        return static_cast<uint32_t>(std::lround(std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f) * 255.0f));
    };
    return byte(c.x) | byte(c.y) << 8 | byte(c.z) << 16 | byte(c.w) << 24;
}

// Sine goes to x and cosine to y, so 0 degrees points up and 90 points right.
glm::vec2 Draw2D::OnCircle(glm::vec2 centre, float radius, float degrees) {
    float a = glm::radians(degrees);
    return centre + radius * glm::vec2(std::sin(a), std::cos(a));
}

void Draw2D::Clear() {
    m_Vertices.clear();
    m_Indices.clear();
}

glm::vec2 Draw2D::WhiteUv() const {
    return m_Font ? m_Font->WhiteUv() : glm::vec2(0);
}

uint32_t Draw2D::Vertex(glm::vec2 p, uint32_t colour, glm::vec2 uv) {
    m_Vertices.push_back({p, uv, colour});
    return static_cast<uint32_t>(m_Vertices.size() - 1);
}

// Lays two vertices at each point, solid half a pixel inside the outline and transparent half a
// pixel outside. A fan fills the solid ring, and a quad per edge fades out to the clear one.
// Nothing is recorded if a point is not finite.
void Draw2D::FillConvex(std::span<const glm::vec2> pts, glm::vec4 colour) {
    const size_t n = pts.size();
    if (n < 3 || colour.w <= 0) return;
    glm::vec2 centroid(0);
    for (glm::vec2 p : pts) {
        if (!Finite(p)) return;
        centroid += p / static_cast<float>(n);
    }
    // Twice the signed area. Its sign depends on the turning direction, so only the size is
    // tested, which drops outlines collapsed to a line.
    float area = 0;
    for (size_t i = 0; i < n; ++i) {
        glm::vec2 a = pts[i], b = pts[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    if (std::abs(area) < 1e-6f) return;
    m_WhiteUv = WhiteUv();
    Miters(pts, true, m_Miters[0]);
    uint32_t solid = PackColour(colour), clear = PackColour({colour.x, colour.y, colour.z, 0});
    uint32_t first = static_cast<uint32_t>(m_Vertices.size());
    for (size_t i = 0; i < n; ++i) {
        glm::vec2 m = m_Miters[0][i];
        // Miters may point to either side depending on the turning direction; in a convex outline,
        // away from the centroid is outward.
        if (glm::dot(m, pts[i] - centroid) < 0) m = -m;
        Vertex(pts[i] - m * (FRINGE * 0.5f), solid);
        Vertex(pts[i] + m * (FRINGE * 0.5f), clear);
    }
    for (uint32_t i = 1; i + 1 < n; ++i)
        Tri(first, first + 2 * i, first + 2 * (i + 1));
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t j = (i + 1) % static_cast<uint32_t>(n);
        uint32_t ai = first + 2 * i, ao = ai + 1, bi = first + 2 * j, bo = bi + 1;
        Tri(ai, ao, bo);
        Tri(ai, bo, bi);
    }
}

// Averages the unit normals of the two edges that meet at each point, then rescales. The ends of
// an open outline have one edge, whose normal is used alone; if all points coincide the offsets
// are zero.
void Draw2D::Miters(std::span<const glm::vec2> pts, bool closed, std::vector<glm::vec2>& out) {
    const size_t n = pts.size();
    out.assign(n, glm::vec2(0));
    // The unit normal of the edge from point i to the next point that is not on top of it.
    auto edgeNormal = [&](size_t i, int step) -> glm::vec2 {
        // Coincident neighbours are stepped over, as they give no direction. The sharp inner
        // corners of OutlineRect depend on this: their repeated points all take the normals of the
        // real edges on both sides.
        for (size_t k = 1; k < n; ++k) {
            long j = static_cast<long>(i) + step * static_cast<long>(k);
            if (!closed && (j < 0 || j >= static_cast<long>(n))) return glm::vec2(0);
            glm::vec2 d = pts[(static_cast<size_t>(j % static_cast<long>(n) + n)) % n] - pts[i];
            float len = glm::length(d);
            // The backward search looks along its edge in reverse, and multiplying by step turns
            // that normal to the same side as the forward one.
            if (len > 1e-6f) return glm::vec2(d.y, -d.x) * (static_cast<float>(step) / len);
        }
        return glm::vec2(0);
    };
    for (size_t i = 0; i < n; ++i) {
        glm::vec2 before = edgeNormal(i, -1), after = edgeNormal(i, 1);
        glm::vec2 dm =
            before == glm::vec2(0) || after == glm::vec2(0) ? before + after : (before + after) * 0.5f;
        // At a right angle the normals (1, 0) and (0, 1) average to (0.5, 0.5) with d2 = 0.5, and
        // dividing gives (1, 1), one unit out from both edges. The cap of 100 applies below d2 =
        // 0.01 and keeps the offset within 10 units at near reversals.
        float d2 = glm::dot(dm, dm);
        // Lengthened at corners so the offset edges stay parallel to the outline's edges.
        if (d2 > 1e-6f) dm *= std::min(1.0f / d2, 100.0f);
        out[i] = dm;
    }
}

// Each pair of points becomes four vertices, from outside in: clear, solid, solid, clear. Three
// strips of quads then join each pair to the next, the middle one being the body of the band.
void Draw2D::Band(std::span<const glm::vec2> outer, std::span<const glm::vec2> inner, bool closed,
                  glm::vec4 colour) {
    const size_t n = std::min(outer.size(), inner.size());
    if (n < 2 || colour.w <= 0) return;
    m_WhiteUv = WhiteUv();
    Miters(outer.first(n), closed, m_Miters[0]);
    Miters(inner.first(n), closed, m_Miters[1]);
    uint32_t solid = PackColour(colour), clear = PackColour({colour.x, colour.y, colour.z, 0});
    uint32_t first = static_cast<uint32_t>(m_Vertices.size());
    for (size_t i = 0; i < n; ++i) {
        glm::vec2 across = outer[i] - inner[i];
        // Outer offsets point away from the inner outline, inner ones away from the outer.
        glm::vec2 mo = m_Miters[0][i], mi = m_Miters[1][i];
        if (glm::dot(mo, across) < 0) mo = -mo;
        if (glm::dot(mi, across) > 0) mi = -mi;
        // A band thinner than a pixel has less room for its solid edges to move in. At a width of
        // 0.4 each moves 0.2, so they meet in the middle instead of crossing.
        float inset = std::min(FRINGE * 0.5f, glm::length(across) * 0.5f);
        Vertex(outer[i] + mo * (FRINGE * 0.5f), clear);
        Vertex(outer[i] - mo * inset, solid);
        Vertex(inner[i] - mi * inset, solid);
        Vertex(inner[i] + mi * (FRINGE * 0.5f), clear);
    }
    size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        uint32_t a = first + 4 * static_cast<uint32_t>(i);
        uint32_t b = first + 4 * static_cast<uint32_t>((i + 1) % n);
        for (uint32_t k = 0; k < 3; ++k) {
            Tri(a + k, b + k, b + k + 1);
            Tri(a + k, b + k + 1, a + k + 1);
        }
    }
}

// Corners run top left, top right, bottom right, bottom left, each turning 90 degrees on from the
// last, starting at 270 (pointing left). The result has 4 * (segments + 1) points.
void Draw2D::RoundedOutline(const Rect& r, float radius, int segments, std::vector<glm::vec2>& out) {
    out.clear();
    const glm::vec2 centres[4] = {{r.min.x + radius, r.max.y - radius},
                                  {r.max.x - radius, r.max.y - radius},
                                  {r.max.x - radius, r.min.y + radius},
                                  {r.min.x + radius, r.min.y + radius}};
    for (int corner = 0; corner < 4; ++corner)
        for (int i = 0; i <= segments; ++i)
            out.push_back(OnCircle(centres[corner], radius,
                                   270.0f + 90.0f * corner + (segments ? 90.0f * i / segments : 0.0f)));
}

void Draw2D::FillRect(const Rect& r, glm::vec4 colour, float cornerRadius) {
    // Written as a negated test so that NaN coordinates are rejected along with empty and inverted
    // rectangles.
    if (!(r.max.x > r.min.x && r.max.y > r.min.y)) return;
    // A radius over half the shorter side would make the corners overlap: a 100 by 40 rectangle
    // asked for 30 gets 20.
    float radius = std::clamp(cornerRadius, 0.0f, 0.5f * std::min(r.Size().x, r.Size().y));
    RoundedOutline(r, radius, CornerSegments(radius), m_Scratch[0]);
    FillConvex(m_Scratch[0], colour);
}

void Draw2D::OutlineRect(const Rect& r, float thickness, glm::vec4 colour, float cornerRadius) {
    if (!(r.max.x > r.min.x && r.max.y > r.min.y) || !(thickness > 0)) return;
    float half = 0.5f * std::min(r.Size().x, r.Size().y);
    thickness = std::min(thickness, half);
    float radius = std::clamp(cornerRadius, 0.0f, half);
    // Both outlines get the same number of points; where the inner corner is sharp its points
    // all sit on the corner.
    int segments = CornerSegments(radius);
    RoundedOutline(r, radius, segments, m_Scratch[0]);
    RoundedOutline({r.min + thickness, r.max - thickness}, std::max(radius - thickness, 0.0f), segments,
                   m_Scratch[1]);
    Band(m_Scratch[0], m_Scratch[1], true, colour);
}

void Draw2D::FillArc(glm::vec2 c, float innerRadius, float outerRadius, float start, float sweep,
                     glm::vec4 colour) {
    innerRadius = std::max(innerRadius, 0.0f);
    if (!(outerRadius > innerRadius) || !std::isfinite(sweep) || !Finite(c) || sweep == 0 || colour.w <= 0)
        return;
    sweep = std::clamp(sweep, -360.0f, 360.0f);
    const bool closed = std::abs(sweep) >= 360.0f;
    int segments = ArcSegments(outerRadius, sweep);
    if (innerRadius > 0) {
        ArcPoints(c, outerRadius, start, sweep, segments, m_Scratch[0]);
        ArcPoints(c, innerRadius, start, sweep, segments, m_Scratch[1]);
        if (closed) { // the last point repeats the first
            m_Scratch[0].pop_back();
            m_Scratch[1].pop_back();
        }
        Band(m_Scratch[0], m_Scratch[1], closed, colour);
        return;
    }
    // A pie: a fan from the centre with a soft rim.
    m_WhiteUv = WhiteUv();
    uint32_t solid = PackColour(colour), clear = PackColour({colour.x, colour.y, colour.z, 0});
    uint32_t centre = Vertex(c, solid);
    // With a radius under half a pixel the solid ring would pass through the centre, so it stops
    // at 0 and only the faded rim is left.
    float edge = std::max(outerRadius - FRINGE * 0.5f, 0.0f), rim = outerRadius + FRINGE * 0.5f;
    for (int i = 0; i <= segments; ++i) {
        float a = start + sweep * static_cast<float>(i) / segments;
        Vertex(OnCircle(c, edge, a), solid);
        Vertex(OnCircle(c, rim, a), clear);
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
        uint32_t e = centre + 1 + 2 * i, f = e + 1, e2 = e + 2, f2 = e + 3;
        Tri(centre, e, e2);
        Tri(e, f, f2);
        Tri(e, f2, e2);
    }
}

void Draw2D::FillCircle(glm::vec2 centre, float radius, glm::vec4 colour) {
    FillArc(centre, 0, radius, 0, 360, colour);
}

void Draw2D::OutlineCircle(glm::vec2 centre, float radius, float thickness, glm::vec4 colour) {
    if (!(thickness > 0)) return;
    FillArc(centre, std::max(radius - thickness, 0.0f), radius, 0, 360, colour);
}

void Draw2D::FillTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec4 colour) {
    const glm::vec2 pts[3] = {a, b, c};
    FillConvex(pts, colour);
}

void Draw2D::DrawLine(glm::vec2 a, glm::vec2 b, float thickness, glm::vec4 colour) {
    glm::vec2 d = b - a;
    float len = glm::length(d);
    if (!(len > 0) || !(thickness > 0)) return;
    glm::vec2 n = glm::vec2(-d.y, d.x) / len * (thickness * 0.5f);
    const glm::vec2 pts[4] = {a - n, b - n, b + n, a + n};
    FillConvex(pts, colour);
}

void Draw2D::FillRadial(glm::vec2 centre, float innerRadius, float outerRadius, float amount,
                        glm::vec4 colour, float startDegrees, bool clockwise) {
    amount = std::clamp(std::isnan(amount) ? 0.0f : amount, 0.0f, 1.0f);
    if (amount <= 0) return;
    FillArc(centre, innerRadius, outerRadius, startDegrees, (clockwise ? 360.0f : -360.0f) * amount, colour);
}

void Draw2D::FillLinear(const Rect& r, float amount, glm::vec4 colour, FillDirection direction) {
    amount = std::clamp(std::isnan(amount) ? 0.0f : amount, 0.0f, 1.0f);
    if (amount <= 0) return;
    // Only the side the bar grows towards moves. With a width of 200 and an amount of 0.25,
    // LeftToRight ends at min.x + 50 and RightToLeft starts at max.x - 50.
    Rect part = r;
    glm::vec2 size = r.Size();
    switch (direction) {
    case FillDirection::LeftToRight:
        part.max.x = r.min.x + size.x * amount;
        break;
    case FillDirection::RightToLeft:
        part.min.x = r.max.x - size.x * amount;
        break;
    case FillDirection::BottomToTop:
        part.max.y = r.min.y + size.y * amount;
        break;
    case FillDirection::TopToBottom:
        part.min.y = r.max.y - size.y * amount;
        break;
    }
    FillRect(part, colour);
}

// Adds up advances and kerning as DrawText moves its pen, so alignment there matches what is
// drawn. Empty text still counts as one line high, and a trailing line break adds another.
glm::vec2 Draw2D::MeasureText(std::string_view text, float size) const {
    if (!m_Font || !(size > 0)) return glm::vec2(0);
    float widest = 0, width = 0;
    int lines = 1;
    uint32_t prev = 0;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = NextCodepoint(text, i);
        if (cp == '\n') {
            widest = std::max(widest, width);
            width = 0;
            prev = 0;
            ++lines;
            continue;
        }
        if (prev) width += m_Font->Kerning(prev, cp, size);
        width += m_Font->Advance(cp, size);
        prev = cp;
    }
    widest = std::max(widest, width);
    float height = m_Font->Ascent(size) - m_Font->Descent(size) + (lines - 1) * m_Font->LineHeight(size);
    return {widest, height};
}

void Draw2D::DrawText(std::string_view text, glm::vec2 anchor, float size, glm::vec4 colour, HAlign h,
                      VAlign v) {
    if (!m_Font || !(size > 0) || !Finite(anchor) || colour.w <= 0) return;
    Font& font = *m_Font;
    float ascent = font.Ascent(size), descent = font.Descent(size), lineHeight = font.LineHeight(size);
    int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    float total = ascent - descent + (lines - 1) * lineHeight;
    float baseline = anchor.y;
    switch (v) {
    case VAlign::Baseline:
        break;
    case VAlign::Top:
        baseline = anchor.y - ascent;
        break;
    case VAlign::Bottom:
        baseline = anchor.y - descent + (lines - 1) * lineHeight;
        break;
    case VAlign::Middle:
        baseline = anchor.y + total * 0.5f - ascent;
        break;
    }
    uint32_t packed = PackColour(colour);
    size_t lineStart = 0;
    // The <= gives empty text and the empty line after a final break their turn; the last line
    // sets lineStart to size + 1, which ends the loop.
    while (lineStart <= text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        float width = MeasureText(line, size).x;
        float x = anchor.x - (h == HAlign::Centre ? width * 0.5f : h == HAlign::Right ? width : 0);
        // Whole pixels keep text at its rasterised size sharp.
        glm::vec2 pen(std::round(x), std::round(baseline));
        uint32_t prev = 0;
        for (size_t i = 0; i < line.size();) {
            uint32_t cp = NextCodepoint(line, i);
            if (prev) pen.x += font.Kerning(prev, cp, size);
            GlyphQuad q;
            if (font.Glyph(cp, size, q)) {
                uint32_t a = Vertex(pen + q.min, packed, q.uvMin);
                Vertex(pen + glm::vec2(q.max.x, q.min.y), packed, {q.uvMax.x, q.uvMin.y});
                Vertex(pen + q.max, packed, q.uvMax);
                Vertex(pen + glm::vec2(q.min.x, q.max.y), packed, {q.uvMin.x, q.uvMax.y});
                Tri(a, a + 1, a + 2);
                Tri(a, a + 2, a + 3);
            }
            pen.x += font.Advance(cp, size);
            prev = cp;
        }
        baseline -= lineHeight;
        lineStart = lineEnd + 1;
    }
}

} // namespace mq
