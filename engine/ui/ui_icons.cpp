/*
 * Draws a symbol either by passing it to the renderer's icon library or, when the library has no
 * match, by building it from simple shapes with an IconPen. Shape coordinates are fractions of the
 * icon's size around its centre, and details use a darker shade of the caller's colour. Later
 * shapes cover earlier ones, so the order of pen calls matters.
 */
#include "engine/ui/ui_icons.h"

#include "engine/render/draw2d.h"
#include "engine/render/icon_pen.h"

namespace mq {
namespace {

// Maps to the renderer's icon; on false `out` is left unset and must not be read.
bool LibraryIcon(UiIcon icon, Icon& out) {
    switch (icon) {
    case UiIcon::Coin:
        out = Icon::Coin;
        return true;
    case UiIcon::Disc:
        out = Icon::Disc;
        return true;
    case UiIcon::Popcorn:
        out = Icon::Popcorn;
        return true;
    case UiIcon::Cola:
        out = Icon::Cola;
        return true;
    case UiIcon::Box:
        out = Icon::Box;
        return true;
    case UiIcon::Trash:
        out = Icon::Trash;
        return true;
    case UiIcon::Lock:
        out = Icon::Lock;
        return true;
    case UiIcon::Arrow:
        out = Icon::Arrow;
        return true;
    case UiIcon::Gear:
        out = Icon::Gear;
        return true;
    case UiIcon::SoundOn:
        out = Icon::SoundOn;
        return true;
    case UiIcon::SoundOff:
        out = Icon::SoundOff;
        return true;
    case UiIcon::Vibration:
        out = Icon::Vibration;
        return true;
    default:
        return false;
    }
}

} // namespace

void DrawUiSymbol(Draw2D& d, UiIcon icon, glm::vec2 centre, float size, glm::vec4 c, float turn) {
    // Stretching icons are not drawn here, and the negated test also turns away a not-a-number
    // size.
    if (!(size > 0) || c.w <= 0 || IconStretches(icon)) return;
    if (Icon library; LibraryIcon(icon, library)) {
        d.DrawIcon(library, centre, size, c, turn);
        return;
    }
    // Only the colour is darkened; alpha stays, so details fade together with the body.
    const glm::vec4 dark(glm::vec3(c) * 0.55f, c.w);
    thread_local std::vector<glm::vec2> points; // kept, so drawing a steady interface does not allocate
    IconPen pen{d, centre, size, turn, points};
    switch (icon) {
    case UiIcon::VibrationOff:
        d.DrawIcon(Icon::Vibration, centre, size, c, turn);
        // The wide dark stroke goes first, leaving a 0.03 edge on each side of the bright one that
        // sets it off from the icon.
        pen.Line({-0.4f, 0.4f}, {0.4f, -0.4f}, 0.12f, dark);
        pen.Line({-0.4f, 0.4f}, {0.4f, -0.4f}, 0.06f, c);
        break;
    case UiIcon::Ticket:
        pen.RoundBox({-0.46f, -0.24f}, {0.46f, 0.24f}, 0.05f, c);
        pen.RoundBox({-0.34f, -0.13f}, {0.1f, 0.13f}, 0.03f, dark);
        // Dashes 0.06 long at a spacing of 0.1, leaving gaps of 0.04 between their ends.
        for (float y : {-0.15f, -0.05f, 0.05f, 0.15f})
            pen.Line({0.24f, y - 0.03f}, {0.24f, y + 0.03f}, 0.04f, dark);
        break;
    case UiIcon::Person:
        pen.Circle({0, 0.2f}, 0.17f, c);
        pen.Arc({0, -0.42f}, 0, 0.34f, -90, 180, c);
        break;
    case UiIcon::Lightning:
        // The second triangle is the first with both signs flipped; they overlap between y -0.05
        // and 0.05, which joins the bolt.
        pen.Poly({{0.16f, 0.48f}, {-0.24f, -0.05f}, {0.08f, -0.05f}}, c);
        pen.Poly({{-0.08f, 0.05f}, {0.24f, 0.05f}, {-0.16f, -0.48f}}, c);
        break;
    case UiIcon::Stack:
        // Bars 0.17 tall, 0.25 apart, so 0.08 stays open between them.
        for (float y : {-0.32f, -0.07f, 0.18f})
            pen.RoundBox({-0.36f, y}, {0.36f, y + 0.17f}, 0.04f, c);
        break;
    case UiIcon::Smile:
        pen.Circle({0, 0}, 0.45f, c);
        pen.Circle({-0.15f, 0.1f}, 0.06f, dark);
        pen.Circle({0.15f, 0.1f}, 0.06f, dark);
        pen.Arc({0, 0}, 0.2f, 0.27f, 115, 130, dark);
        break;
    case UiIcon::Check:
        pen.Line({-0.32f, 0.02f}, {-0.1f, -0.24f}, 0.12f, c);
        pen.Line({-0.1f, -0.24f}, {0.36f, 0.3f}, 0.12f, c);
        // Radius is half the stroke width, rounding the corner where the two strokes meet.
        pen.Circle({-0.1f, -0.24f}, 0.06f, c);
        break;
    default:
        break;
    }
}

} // namespace mq
