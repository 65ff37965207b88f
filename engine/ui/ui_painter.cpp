/*
 * Draws the collected interface elements as filled polygons, symbols and text in screen pixels.
 * Paint gathers the list, walks the world canvases and then the screen canvases, and reduces an
 * element's position to a Placement, so the image and text code serves both kinds. Stretching
 * shapes are built and cut in the element's own units and mapped to the screen last, which keeps
 * partial fills correct under rotation and perspective. The member vectors are scratch buffers
 * shared by these steps, so their contents last just until the next step that writes them.
 */
#include "engine/ui/ui_painter.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/draw2d.h"
#include "engine/render/projection.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_icons.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"
#include "engine/ui/ui_wrap.h"

namespace mq {

namespace {
float Cross(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Keeps the part of a convex polygon inside another convex polygon (either turning direction).
void ClipConvex(const std::vector<glm::vec2>& subject, const std::vector<glm::vec2>& clip,
                std::vector<glm::vec2>& out, std::vector<glm::vec2>& scratch) {
    // Twice the signed area, whose sign gives the turning direction: the unit square taken
    // anticlockwise sums to 2, clockwise to -2. Multiplying by `side` then makes the inner side of
    // an edge positive either way.
    float area = 0;
    for (size_t i = 0; i < clip.size(); ++i)
        area += Cross(clip[i], clip[(i + 1) % clip.size()]);
    const float side = area < 0 ? -1.0f : 1.0f;
    out = subject;
    // Cuts by the half-plane of one clip edge at a time, feeding the result into the next cut.
    // `clip` is read throughout, so it must be neither `out` nor `scratch`.
    for (size_t i = 0; i < clip.size() && !out.empty(); ++i) {
        glm::vec2 a = clip[i], edge = clip[(i + 1) % clip.size()] - a;
        auto inside = [&](glm::vec2 p) { return side * Cross(edge, p - a) >= 0; };
        scratch.swap(out);
        out.clear();
        for (size_t j = 0; j < scratch.size(); ++j) {
            glm::vec2 p = scratch[j], q = scratch[(j + 1) % scratch.size()];
            bool pIn = inside(p), qIn = inside(q);
            if (pIn) out.push_back(p);
            // The edge p-q crosses the line. One end is inside and the other strictly outside, so
            // dp - dq cannot be zero; dp = 3 and dq = -1 put the new point 3/4 of the way from p
            // to q.
            if (pIn != qIn) {
                float dp = Cross(edge, p - a), dq = Cross(edge, q - a);
                out.push_back(p + (q - p) * (dp / (dp - dq)));
            }
        }
    }
}

// The point at an angle measured clockwise from straight up, on an ellipse.
glm::vec2 Clockwise(glm::vec2 centre, glm::vec2 radii, float degrees) {
    // Sine feeds x and cosine feeds y, the reverse of the usual order, so with y up 0 degrees is
    // the top and 90 the right-hand side.
    float a = glm::radians(degrees);
    return centre + radii * glm::vec2(std::sin(a), std::cos(a));
}
} // namespace

glm::vec4 ShownColour(glm::vec4 c, bool disabledLook, bool pressed, float alpha) {
    glm::vec3 rgb(c);
    if (disabledLook) {
        // Weighted brightness of the colour. Pure red gives 0.3, is mixed to (0.405, 0.255, 0.255)
        // and darkened to about (0.30, 0.19, 0.19). The pressed darkening comes on top of this;
        // alpha is changed by neither.
        float grey = glm::dot(rgb, glm::vec3(0.3f, 0.59f, 0.11f));
        rgb = glm::mix(rgb, glm::vec3(grey), 0.85f) * 0.75f;
    }
    if (pressed) rgb *= 0.8f;
    return {rgb, c.w * alpha};
}

glm::vec2 UiPainter::Placement::Map(glm::vec2 p) const {
    // Perspective is not linear, so points on a world canvas go through the camera one by one
    // instead of through x and y, which are exact just around the element's centre.
    if (toWorld) return glm::vec2(camera->WorldToScreen(glm::vec3(*toWorld * glm::vec4(p, 0, 1))));
    return origin + x * p.x + y * p.y;
}

float UiPainter::Placement::Scale() const {
    // Square root of the area factor, a single scale for things that cannot stretch: x = (2, 0)
    // and y = (0, 8) give 4. The absolute value keeps mirrored elements positive.
    return std::sqrt(std::abs(Cross(x, y)));
}

float UiPainter::Placement::TurnDegrees() const {
    // atan2 counts anticlockwise with y up, hence the minus: an x axis pointing straight up gives
    // -90.
    return -glm::degrees(std::atan2(x.y, x.x));
}

void UiPainter::Paint(const UiSystem& ui, const CameraView* camera, Draw2D& out) {
    CollectUiDrawList(ui, m_List);

    // Cleared even without a camera, so the world loop below finds nothing and does not touch a
    // null camera.
    m_WorldOrder.clear();
    if (camera) {
        glm::vec3 forward = camera->rotation * glm::vec3(0, 0, 1);
        for (size_t i = 0; i < m_List.canvases.size(); ++i) {
            const Canvas& canvas = *m_List.canvases[i].canvas;
            if (canvas.IsScreenSpace()) continue;
            float depth = glm::dot(canvas.GetTransform().Position() - camera->position, forward);
            m_WorldOrder.emplace_back(depth, i);
        }
        // Farthest first. std::sort does not keep the order of equal items, so the index breaks
        // ties and canvases at one depth keep their list order from frame to frame.
        std::sort(m_WorldOrder.begin(), m_WorldOrder.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
    }
    for (const auto& [depth, index] : m_WorldOrder) {
        const UiCanvasBatch& batch = m_List.canvases[index];
        const Transform& t = batch.canvas->GetTransform();
        glm::mat4 canvasToWorld = t.LocalToWorld();
        // Takes the camera's rotation in place of the canvas's own, keeping its world position and
        // scale.
        if (batch.canvas->faceCamera)
            canvasToWorld = glm::translate(glm::mat4(1), t.Position()) * glm::mat4_cast(camera->rotation) *
                            glm::scale(glm::mat4(1), t.LossyScale());
        for (size_t i = batch.first; i < batch.first + batch.count; ++i) {
            const UiDrawItem& item = m_List.items[i];
            glm::mat4 toWorld = canvasToWorld * item.toCanvasSpace;
            auto project = [&](glm::vec2 p) {
                return camera->WorldToScreen(glm::vec3(toWorld * glm::vec4(p, 0, 1)));
            };
            const UiBox& r = item.rect;
            glm::vec2 corners[4] = {r.min, {r.Max().x, r.min.y}, r.Max(), {r.min.x, r.Max().y}};
            // One corner at or before the near plane drops the whole element, since such points
            // have no usable projection. The negated comparison also drops it when the depth is
            // not a number.
            bool behind = false;
            for (glm::vec2 c : corners)
                behind = behind || !(project(c).z > camera->lens.nearClip);
            if (behind) continue;
            // The linear map at the element's centre, for what is drawn upright.
            glm::vec2 c = r.Centre(), h = glm::max(r.size * 0.5f, glm::vec2(1e-3f));
            Placement at;
            // Slopes measured across the element's projected width and height. The lower limit on
            // `h` keeps a zero-sized element from dividing by zero.
            at.x = glm::vec2(project(c + glm::vec2(h.x, 0)) - project(c - glm::vec2(h.x, 0))) / (2 * h.x);
            at.y = glm::vec2(project(c + glm::vec2(0, h.y)) - project(c - glm::vec2(0, h.y))) / (2 * h.y);
            // Chosen so that the linear map sends the centre exactly to its projected point.
            at.origin = glm::vec2(project(c)) - at.x * c.x - at.y * c.y;
            // Points at a matrix local to this pass of the loop, so a Placement must not be kept
            // after PaintItem returns.
            at.toWorld = &toWorld;
            at.camera = camera;
            PaintItem(item, at, out);
        }
    }

    for (const UiCanvasBatch& batch : m_List.canvases) {
        if (!batch.canvas->IsScreenSpace()) continue;
        for (size_t i = batch.first; i < batch.first + batch.count; ++i) {
            // Used directly as the map to pixels: columns 0 and 1 are the element's axes, column 3
            // its origin. Column 2 is left out because the element's points have z = 0.
            const glm::mat4& m = m_List.items[i].toCanvasSpace;
            Placement at;
            at.origin = glm::vec2(m[3]);
            at.x = glm::vec2(m[0]);
            at.y = glm::vec2(m[1]);
            PaintItem(m_List.items[i], at, out);
        }
    }
}

void UiPainter::PaintItem(const UiDrawItem& item, const Placement& at, Draw2D& out) {
    if (item.image)
        PaintImage(item, at, out);
    else if (item.text)
        PaintText(item, at, out);
}

void UiPainter::Outline(const UiDrawItem& item, std::vector<glm::vec2>& out) const {
    // The outline must stay convex, as both the clipping and FillConvex rely on it. Corners are
    // rounded by a quarter of the shorter side, 10 for a 100 by 40 box, and a circle in such a box
    // becomes an ellipse.
    const UiBox& r = item.rect;
    out.clear();
    switch (item.image->icon) {
    case UiIcon::RoundedRectangle:
        Draw2D::RoundedOutline({r.min, r.Max()}, 0.25f * std::min(r.size.x, r.size.y), 6, out);
        break;
    case UiIcon::Circle:
        for (int i = 0; i < 64; ++i)
            out.push_back(Clockwise(r.Centre(), r.size * 0.5f, 360.0f * static_cast<float>(i) / 64));
        break;
    default:
        out = {r.min, {r.Max().x, r.min.y}, r.Max(), {r.min.x, r.Max().y}};
        break;
    }
}

void UiPainter::FillMapped(const Placement& at, glm::vec4 colour, Draw2D& out) {
    // Overwrites m_Mapped, which the clipping borrows as scratch, so clip first and map
    // afterwards.
    m_Mapped.clear();
    for (glm::vec2 p : m_Clipped)
        m_Mapped.push_back(at.Map(p));
    out.FillConvex(m_Mapped, colour);
}

void UiPainter::PaintImage(const UiDrawItem& item, const Placement& at, Draw2D& out) {
    const UiImage& image = *item.image;
    glm::vec4 colour = ShownColour(image.colour, image.disabledLook, item.pressed, item.alpha);
    const UiBox& r = item.rect;
    // Written as a negated test so that a size that is not a number is rejected along with empty
    // ones.
    if (colour.w <= 0 || !(r.size.x > 0 && r.size.y > 0)) return;
    const float amount = image.fill == UiFill::Whole ? 1.0f : image.FillAmount();
    const glm::vec2 centre = r.Centre();

    // Comes before the test on `amount`, so a symbol is still drawn whole when its fill is 0.
    if (!IconStretches(image.icon)) {
        DrawUiSymbol(out, image.icon, at.Map(centre), std::min(r.size.x, r.size.y) * at.Scale(), colour,
                     at.TurnDegrees());
        return;
    }
    if (amount <= 0) return;
    if (image.icon == UiIcon::Ring) {
        // Rings fill round their circle whatever the fill's direction.
        float outer = 0.5f * std::min(r.size.x, r.size.y) * at.Scale();
        // A 100 by 60 element at scale 2 gets an outer radius of 60 and an inner one of 43.2.
        out.FillRadial(at.Map(centre), outer * 0.72f, outer, amount, colour, at.TurnDegrees(),
                       !image.fillReversed);
        return;
    }

    Outline(item, m_Shape);
    if (amount >= 1) {
        m_Clipped = m_Shape;
        FillMapped(at, colour, out);
        return;
    }
    if (image.fill == UiFill::Radial) {
        // The swept wedge in pieces of at most half a turn, each convex, cut to the shape.
        const float radius = glm::length(r.size),
                    sweep = 360.0f * amount * (image.fillReversed ? -1.0f : 1.0f);
        // With amount 0.75 the sweep is 270, drawn as 0 to 180 and then 180 to 270; reversed, the
        // same angles are negative. The last piece ends exactly on `sweep`, which ends the loop.
        // The radius is the full diagonal, so the arc lies outside the shape and its straight
        // segments do not show.
        for (float from = 0; std::abs(from) < std::abs(sweep);) {
            float to = std::abs(sweep - from) > 180 ? from + std::copysign(180.0f, sweep) : sweep;
            m_Piece.assign(1, centre);
            // Steps of at most 7.5 degrees: a half turn takes 24, and 36 degrees take 5.
            int steps = std::max(2, static_cast<int>(std::ceil(std::abs(to - from) / 7.5f)));
            for (int i = 0; i <= steps; ++i)
                m_Piece.push_back(Clockwise(centre, glm::vec2(radius), from + (to - from) * i / steps));
            ClipConvex(m_Piece, m_Shape, m_Clipped, m_Mapped);
            FillMapped(at, colour, out);
            from = to;
        }
        return;
    }
    // A straight fill keeps the part of the shape on the filled side of a line.
    const bool horizontal = image.fill == UiFill::Horizontal;
    const int axis = horizontal ? 0 : 1;
    // For a box from -50 to 50 filled to 0.25, the line lies at -25, or at 25 when reversed.
    float edge =
        image.fillReversed ? r.Max()[axis] - r.size[axis] * amount : r.min[axis] + r.size[axis] * amount;
    // The cutting box is one unit larger than the shape, so the side moved to `edge` is the one
    // that cuts.
    glm::vec2 lo = r.min - glm::vec2(1), hi = r.Max() + glm::vec2(1);
    (image.fillReversed ? lo : hi)[axis] = edge;
    m_Piece = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    ClipConvex(m_Shape, m_Piece, m_Clipped, m_Mapped);
    FillMapped(at, colour, out);
}

void UiPainter::PaintText(const UiDrawItem& item, const Placement& at, Draw2D& out) {
    const UiText& text = *item.text;
    const float size = text.fontSize * at.Scale();
    glm::vec4 colour = ShownColour(text.colour, false, item.pressed, item.alpha);
    // Text under one pixel high is skipped, and so is a size that is not a number.
    if (!(size >= 1) || colour.w <= 0) return;
    const UiBox& r = item.rect;
    // Width and measurement are both in final pixels, so lines break where the drawn glyphs really
    // reach the edge.
    if (text.wrap)
        WrapText(
            text.text, r.size.x * at.Scale(),
            [&](std::string_view line) { return out.MeasureText(line, size).x; }, m_Wrapped);
    else
        m_Wrapped = text.text;

    glm::vec2 point = r.Centre();
    HAlign h = HAlign::Centre;
    VAlign v = VAlign::Middle;
    switch (text.horizontalAlign) {
    case UiHorizontalAlign::Left:
        point.x = r.min.x, h = HAlign::Left;
        break;
    case UiHorizontalAlign::Centre:
        break;
    case UiHorizontalAlign::Right:
        point.x = r.Max().x, h = HAlign::Right;
        break;
    }
    switch (text.verticalAlign) {
    case UiVerticalAlign::Top:
        point.y = r.Max().y, v = VAlign::Top;
        break;
    case UiVerticalAlign::Middle:
        break;
    case UiVerticalAlign::Bottom:
        point.y = r.min.y, v = VAlign::Bottom;
        break;
    }
    // The anchor alone follows the element's rotation and perspective; the text is laid out from
    // it upright.
    glm::vec2 anchor = at.Map(point);
    out.DrawText(m_Wrapped, anchor, size, colour, h, v);
    // Bold is a second copy shifted right by a thirtieth of the size, at least one pixel: 1 at
    // size 20, 3 at size 90.
    if (text.bold)
        out.DrawText(m_Wrapped, anchor + glm::vec2(std::max(1.0f, std::round(size / 30)), 0), size, colour, h,
                     v);
}

} // namespace mq
