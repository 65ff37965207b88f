// The interface's icons, drawn from shapes so the game needs no image files.
#include "engine/render/draw2d.h"
#include "engine/render/icon_pen.h"

namespace mq {
namespace {

void Speaker(IconPen& pen, glm::vec4 col) {
    pen.Box({-0.42f, -0.13f}, {-0.24f, 0.13f}, col);
    pen.Poly({{-0.24f, -0.13f}, {-0.04f, -0.32f}, {-0.04f, 0.32f}, {-0.24f, 0.13f}}, col);
}

} // namespace

void Draw2D::DrawIcon(Icon icon, glm::vec2 centre, float size, glm::vec4 c, float rotationDegrees) {
    if (!(size > 0) || c.w <= 0) return;
    const glm::vec4 dark(glm::vec3(c) * 0.55f, c.w);
    const glm::vec4 light(glm::mix(glm::vec3(c), glm::vec3(1), 0.55f), c.w);
    IconPen pen{*this, centre, size, rotationDegrees, m_Scratch[2]};
    switch (icon) {
    case Icon::Coin:
        pen.Circle({0, 0}, 0.46f, c);
        pen.Arc({0, 0}, 0.30f, 0.36f, 0, 360, dark);
        pen.Box({-0.06f, -0.17f}, {0.06f, 0.17f}, dark);
        pen.Arc({0, 0}, 0.39f, 0.43f, 290, 70, light);
        break;
    case Icon::Disc:
        pen.Arc({0, 0}, 0.12f, 0.47f, 0, 360, c);
        pen.Arc({0, 0}, 0.12f, 0.19f, 0, 360, dark);
        pen.Arc({0, 0}, 0.25f, 0.38f, 300, 55, light);
        pen.Arc({0, 0}, 0.25f, 0.38f, 120, 55, light);
        break;
    case Icon::Popcorn:
        for (glm::vec3 puff :
             {glm::vec3(-0.24f, 0.14f, 0.12f), glm::vec3(-0.08f, 0.2f, 0.13f), glm::vec3(0.1f, 0.19f, 0.13f),
              glm::vec3(0.25f, 0.13f, 0.11f), glm::vec3(0.0f, 0.33f, 0.12f), glm::vec3(-0.18f, 0.29f, 0.1f),
              glm::vec3(0.18f, 0.3f, 0.1f)})
            pen.Circle({puff.x, puff.y}, puff.z, light);
        pen.Poly({{-0.26f, -0.46f}, {0.26f, -0.46f}, {0.36f, 0.08f}, {-0.36f, 0.08f}}, c);
        pen.Poly({{-0.15f, -0.46f}, {-0.07f, -0.46f}, {-0.097f, 0.08f}, {-0.208f, 0.08f}}, dark);
        pen.Poly({{0.07f, -0.46f}, {0.15f, -0.46f}, {0.208f, 0.08f}, {0.097f, 0.08f}}, dark);
        pen.Box({-0.37f, 0.04f}, {0.37f, 0.1f}, dark);
        break;
    case Icon::Cola:
        pen.Line({0.04f, 0.28f}, {0.16f, 0.47f}, 0.07f, c);
        pen.Line({0.14f, 0.47f}, {0.3f, 0.47f}, 0.07f, c);
        pen.Poly({{-0.22f, -0.46f}, {0.22f, -0.46f}, {0.3f, 0.22f}, {-0.3f, 0.22f}}, c);
        pen.Poly({{-0.255f, -0.16f}, {0.255f, -0.16f}, {0.277f, 0.02f}, {-0.277f, 0.02f}}, dark);
        pen.RoundBox({-0.34f, 0.2f}, {0.34f, 0.3f}, 0.03f, light);
        break;
    case Icon::Box:
        pen.Box({-0.42f, -0.4f}, {0.42f, 0.22f}, c);
        pen.Box({-0.46f, 0.2f}, {0.46f, 0.38f}, light);
        pen.Box({-0.07f, -0.4f}, {0.07f, 0.38f}, dark);
        break;
    case Icon::Trash:
        pen.Poly({{-0.24f, -0.46f}, {0.24f, -0.46f}, {0.3f, 0.2f}, {-0.3f, 0.2f}}, c);
        for (float x : {-0.12f, 0.0f, 0.12f})
            pen.Line({x * 0.9f, -0.36f}, {x * 1.1f, 0.1f}, 0.05f, dark);
        pen.RoundBox({-0.38f, 0.24f}, {0.38f, 0.33f}, 0.03f, c);
        pen.RoundBox({-0.1f, 0.31f}, {0.1f, 0.41f}, 0.03f, c);
        break;
    case Icon::Lock:
        pen.Arc({0, 0.1f}, 0.16f, 0.25f, 270, 180, c);
        pen.Box({-0.25f, -0.02f}, {-0.16f, 0.1f}, c);
        pen.Box({0.16f, -0.02f}, {0.25f, 0.1f}, c);
        pen.RoundBox({-0.34f, -0.46f}, {0.34f, 0.04f}, 0.06f, c);
        pen.Circle({0, -0.15f}, 0.07f, dark);
        pen.Poly({{-0.035f, -0.17f}, {0.035f, -0.17f}, {0.055f, -0.34f}, {-0.055f, -0.34f}}, dark);
        break;
    case Icon::Arrow: // points up before turning
        pen.Poly({{0, 0.48f}, {0.4f, 0.04f}, {-0.4f, 0.04f}}, c);
        pen.Box({-0.14f, -0.46f}, {0.14f, 0.06f}, c);
        break;
    case Icon::Gear:
        for (int k = 0; k < 8; ++k) {
            glm::vec2 dir = OnCircle({0, 0}, 1, 45.0f * k), side(dir.y, -dir.x);
            pen.Poly({dir * 0.28f - side * 0.09f, dir * 0.47f - side * 0.06f, dir * 0.47f + side * 0.06f,
                      dir * 0.28f + side * 0.09f},
                     c);
        }
        pen.Arc({0, 0}, 0.14f, 0.35f, 0, 360, c);
        pen.Arc({0, 0}, 0.14f, 0.19f, 0, 360, dark);
        break;
    case Icon::SoundOn:
        Speaker(pen, c);
        pen.Arc({-0.04f, 0}, 0.14f, 0.2f, 50, 80, c);
        pen.Arc({-0.04f, 0}, 0.28f, 0.34f, 45, 90, c);
        break;
    case Icon::SoundOff:
        Speaker(pen, c);
        pen.Line({0.1f, -0.15f}, {0.4f, 0.15f}, 0.08f, c);
        pen.Line({0.1f, 0.15f}, {0.4f, -0.15f}, 0.08f, c);
        break;
    case Icon::Vibration:
        pen.RoundBox({-0.17f, -0.36f}, {0.17f, 0.36f}, 0.05f, c);
        pen.Box({-0.12f, -0.26f}, {0.12f, 0.28f}, dark);
        pen.Circle({0, -0.31f}, 0.025f, light);
        for (float side : {-1.0f, 1.0f}) {
            const glm::vec2 zig[5] = {
                {0.26f, 0.2f}, {0.33f, 0.1f}, {0.26f, 0}, {0.33f, -0.1f}, {0.26f, -0.2f}};
            for (int i = 0; i < 4; ++i)
                pen.Line(zig[i] * glm::vec2(side, 1), zig[i + 1] * glm::vec2(side, 1), 0.05f, c);
        }
        break;
    case Icon::COUNT:
        break;
    }
}

} // namespace mq
