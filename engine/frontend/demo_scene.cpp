/*
 * Builds the demo scene under a single root node and, separately, draws a test overlay in screen
 * pixels. The two cameras are linked through one render texture: the studio camera draws into it
 * and the screen's material shows it in the main view. The returned struct hands the caller the
 * nodes and the texture it may want to adjust. The overlay keeps no state; it depends only on its
 * arguments and the current screen size and scale.
 */
#include "engine/frontend/demo_scene.h"

#include <cmath>

#include <spdlog/fmt/fmt.h>

#include "engine/render/camera.h"
#include "engine/render/draw2d.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"

namespace mq {
namespace {

// Turns its node about the vertical axis.
class DemoSpin : public Component {
    MQ_COMPONENT(DemoSpin)
public:
    float degreesPerSecond = 45;
    void OnTick(float dt) override {
        Transform& t = GetTransform();
        // Multiplying on the left turns about the parent's vertical axis, however the node itself
        // is tilted. At 45 degrees a second, a 0.02 s tick adds 0.9 degrees.
        t.SetLocalRotation(glm::angleAxis(glm::radians(degreesPerSecond * dt), glm::vec3(0, 1, 0)) *
                           t.LocalRotation());
    }
};

// Each shape gets a material of its own, so callers can change the glow, lighting or texture of
// one without touching the others.
MeshRenderer* Shape(Scene& scene, Node* parent, const char* name, PrimitiveShape shape, glm::vec3 position,
                    glm::vec4 colour, bool shadow = true) {
    Node* n = scene.CreateNode(name, parent);
    n->GetTransform().SetLocalPosition(position);
    auto* r = n->AddComponent<MeshRenderer>();
    r->shape = shape;
    r->material = std::make_shared<Material>();
    r->material->colour = colour;
    r->castsShadow = shadow;
    return r;
}

} // namespace

DemoScene BuildDemoScene(Scene& scene) {
    DemoScene d;
    d.root = scene.CreateNode("Demo");

    Node* cam = scene.CreateNode("Camera", d.root);
    glm::vec3 eye(0, 9, -12);
    cam->GetTransform().SetLocalPosition(eye);
    // Aims at the point (0, 1, 2): the direction is (0, -8, 14), about 30 degrees downwards.
    cam->GetTransform().SetLocalRotation(LookRotation(glm::vec3(0, 1, 2) - eye));
    d.camera = cam->AddComponent<Camera>();
    d.camera->fieldOfView = 50;

    Node* sun = scene.CreateNode("Sun", d.root);
    sun->GetTransform().SetLocalEulerAngles({55, 35, 0});
    sun->AddComponent<Light>();

    d.floor =
        Shape(scene, d.root, "Floor", PrimitiveShape::Plane, {0, 0, 0}, {0.36f, 0.62f, 0.38f, 1}, false);
    d.floor->size = {24, 1, 24};

    Shape(scene, d.root, "Crate", PrimitiveShape::Box, {-3.5f, 0.5f, 0}, {0.92f, 0.55f, 0.2f, 1})
        ->GetNode()
        .AddComponent<DemoSpin>();
    Shape(scene, d.root, "Ball", PrimitiveShape::Sphere, {-1, 1.6f, -1}, {0.25f, 0.5f, 0.95f, 1});
    MeshRenderer* hero =
        Shape(scene, d.root, "Hero", PrimitiveShape::Capsule, {2.2f, 1, -1}, {0.95f, 0.85f, 0.8f, 1});
    hero->material->rimColour = {1, 0.8f, 0.2f, 1};
    hero->material->rimStrength = 1.5f;
    Shape(scene, d.root, "Drum", PrimitiveShape::Cylinder, {-2, 0.5f, 3}, {0.8f, 0.25f, 0.3f, 1});
    Shape(scene, d.root, "Cone", PrimitiveShape::Cone, {0.5f, 0.5f, 3}, {0.95f, 0.9f, 0.3f, 1});
    // Lifted 0.02 above the floor, which lies at height 0; surfaces at the same depth would
    // flicker through each other.
    Shape(scene, d.root, "Disc", PrimitiveShape::Disc, {4.5f, 0.02f, 1}, {0.75f, 0.75f, 0.8f, 1}, false);
    // Stands between the camera and the other shapes, so that they show through its 0.45 alpha.
    Shape(scene, d.root, "Glass", PrimitiveShape::Box, {0.6f, 0.75f, -3.5f}, {0.5f, 0.9f, 1.0f, 0.45f})
        ->size = {1.5f, 1.5f, 0.3f};

    // The studio, far off to the side, filmed onto a screen behind the shapes.
    Node* studio = scene.CreateNode("Studio", d.root);
    // The floor is only 24 wide, so 60 to the side keeps the studio well away from it. The
    // positions below are relative to this node: the box ends up at (60, 1, 0).
    studio->GetTransform().SetLocalPosition({60, 0, 0});
    Shape(scene, studio, "Star", PrimitiveShape::Box, {0, 1, 0}, {0.9f, 0.15f, 0.2f, 1})
        ->GetNode()
        .AddComponent<DemoSpin>()
        ->degreesPerSecond = 90;
    Node* studioCam = scene.CreateNode("StudioCamera", studio);
    studioCam->GetTransform().SetLocalPosition({0, 1.6f, -4});
    // From height 1.6 and 4 behind the box, this direction passes through (0, 1.2, 0), just above
    // the box's centre.
    studioCam->GetTransform().SetLocalRotation(LookRotation({0, -0.4f, 4}));
    d.studioCamera = studioCam->AddComponent<Camera>();
    d.studioCamera->clearColour = {1, 1, 1, 1};
    // 630 by 300 has the same 2.1 ratio as the 6.3 by 3.0 screen below, so the film isn't
    // stretched; change both together.
    d.film = RenderTexture::Create(630, 300);
    d.studioCamera->SetTarget(d.film);

    MeshRenderer* screen =
        Shape(scene, d.root, "Screen", PrimitiveShape::Plane, {0, 3.2f, 7}, {1, 1, 1, 1}, false);
    // Tips the flat plane upright to face the main camera, which turns its z size into the
    // screen's height.
    screen->GetTransform().SetLocalEulerAngles({-90, 0, 0});
    screen->size = {6.3f, 1, 3.0f};
    // The film was already lit in the studio; lighting the screen as well would shade it twice.
    screen->material->unlit = true;
    screen->material->texture = d.film;
    return d;
}

void DrawDemoOverlay(Draw2D& draw, float frameSeconds, float time) {
    const glm::vec2 screen = Screen::Size();
    const float s = Screen::PixelScale();
    const glm::vec4 panel(0, 0, 0, 0.45f), white(1, 1, 1, 1), gold(1, 0.8f, 0.25f, 1);

    // A frame time of zero gets a dash instead of a division by zero; 0.02 s reads as 20.00 ms and
    // 50 fps.
    std::string label = frameSeconds > 0 ? fmt::format("frame {:.2f} ms  ({:.0f} fps)",
                                                       frameSeconds * 1000.0f, 1.0f / frameSeconds)
                                         : std::string("frame -");
    glm::vec2 size = draw.MeasureText(label, 20 * s);
    // Screen y grows upwards, so the top edge is at screen.y and the text hangs down from here.
    glm::vec2 topLeft(12 * s, screen.y - 12 * s);
    draw.FillRect({topLeft - glm::vec2(6 * s, size.y + 6 * s), topLeft + glm::vec2(size.x + 6 * s, 6 * s)},
                  panel, 6 * s);
    draw.DrawText(label, topLeft, 20 * s, white, HAlign::Left, VAlign::Top);

    const float icon = 40 * s, gap = 12 * s;
    const int count = static_cast<int>(Icon::COUNT);
    // The centre of the first icon, with the whole row centred. For five icons at scale 1 on a
    // 1000 pixel screen the row is 248 wide, so x is 376 + 20 = 396.
    float x = 0.5f * (screen.x - count * icon - (count - 1) * gap) + 0.5f * icon;
    draw.FillRect({{x - icon, 8 * s}, {x + count * (icon + gap), 8 * s + icon + 16 * s}}, panel, 10 * s);
    // The arrow takes a quarter turn each whole second, so at time 2.5 it stands at 180 degrees;
    // the other icons stay still.
    for (int i = 0; i < count; ++i)
        draw.DrawIcon(static_cast<Icon>(i), {x + i * (icon + gap), 16 * s + 0.5f * icon}, icon, gold,
                      static_cast<Icon>(i) == Icon::Arrow ? 90.0f * std::floor(time) : 0.0f);

    // Swings between 0 and 1 about every 6.3 seconds, starting from one half, and drives both fill
    // bars.
    float amount = 0.5f + 0.5f * std::sin(time);
    glm::vec2 ring(screen.x - 60 * s, screen.y - 60 * s);
    draw.FillCircle(ring, 40 * s, panel);
    draw.FillRadial(ring, 26 * s, 36 * s, amount, gold);
    Rect bar{{screen.x - 240 * s, screen.y - 130 * s}, {screen.x - 20 * s, screen.y - 110 * s}};
    draw.FillRect(bar, panel, 10 * s);
    draw.FillLinear(bar, amount, {0.3f, 0.85f, 0.4f, 1});
    draw.OutlineRect(bar, 2 * s, white, 10 * s);
}

} // namespace mq
