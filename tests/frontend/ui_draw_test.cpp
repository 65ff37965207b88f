/*
 * These tests draw small scenes in a real window, read the picture back and check single pixels
 * for screen canvases, particles and world canvases. The fixture opens the frontend and puts a
 * camera in front of a flat grey wall. Each test then adds its own nodes to the shared scene
 * before calling the draw helper, which renders and reads the pixels. World positions go through
 * the same camera to find the pixel to look at. Nothing here is lit, so expected colours can be
 * compared almost exactly.
 */
#include <gtest/gtest.h>

#include "engine/effects/particle_emitter.h"
#include "engine/frontend/frontend.h"
#include "engine/input/input_state.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"

using namespace mq;

namespace {

// The pixel numbers in the tests are worked out from this size, with the centre at (160, 120), so
// changing it means changing them too.
constexpr int W = 320, H = 240;
const glm::vec4 GREY(0.5f, 0.5f, 0.5f, 1);
const glm::vec4 RED(1, 0, 0, 1);
const glm::vec4 GREEN(0, 1, 0, 1);
const glm::vec4 BLUE(0, 0, 1, 1);

::testing::AssertionResult Looks(glm::u8vec3 px, glm::vec4 expected) {
    // Each channel may be off by less than 4/255, about 0.016. A grey of 0.5 read back as 127 or
    // 128 gives 0.498 or 0.502, and both pass.
    glm::vec3 got = glm::vec3(px) / 255.0f;
    if (glm::all(glm::lessThan(glm::abs(got - glm::vec3(expected)), glm::vec3(4.0f / 255))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel " << int(px.x) << "," << int(px.y) << "," << int(px.z) << " is not " << expected.x << ","
           << expected.y << "," << expected.z;
}

class InterfaceDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        WindowOptions o;
        o.width = W;
        o.height = H;
        o.vsync = false;
        o.targetFrameRate = 0;
        WindowFailure failure;
        std::string message;
        frontend = Frontend::Open(o, failure, message);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the
        // frontend without checking it for null.
        ASSERT_TRUE(frontend) << message;
        InputState input;
        // The events of the window appearing go into a throwaway input state, since no test here
        // reads input.
        frontend->PumpEvents(input);
        // A camera at the origin looking along +z at an unlit grey wall 10 units away.
        Node* n = scene.CreateNode("Camera");
        camera = n->AddComponent<Camera>();
        // The wall is 0.2 thick, so its near face is at z = 9.9. Things nearer than that show in
        // front of it, and things beyond it must stay hidden.
        Block("Wall", {0, 0, 10}, {40, 40, 0.2f}, GREY);
    }
    MeshRenderer* Block(const char* name, glm::vec3 at, glm::vec3 size, glm::vec4 colour) {
        Node* n = scene.CreateNode(name);
        n->GetTransform().SetPosition(at);
        auto* r = n->AddComponent<MeshRenderer>();
        r->shape = PrimitiveShape::Box;
        r->size = size;
        r->material = std::make_shared<Material>();
        r->material->colour = colour;
        r->material->unlit = true;
        return r;
    }
    // Makes one motionless square: a burst of a single particle with no speed, a fixed size and a
    // life of 10 seconds. The white end tint is there to keep the colour as given. Play comes
    // last, once the emitter is fully set up.
    ParticleEmitter* Sprite(glm::vec3 at, float size, glm::vec4 colour) {
        Node* n = scene.CreateNode("Sprite");
        n->GetTransform().SetPosition(at);
        auto* e = n->AddComponent<ParticleEmitter>();
        e->burst = 1;
        e->speed = {0, 0};
        e->lifetime = {10, 10};
        e->startSize = {size, size};
        e->startColour = colour;
        e->endTint = {1, 1, 1, 1};
        e->material = std::make_shared<ParticleMaterial>();
        e->material->shape = ParticleShape::Square;
        e->Play();
        return e;
    }
    // The UiRect is added and placed first, then the wanted component goes on the same node and is
    // returned. Position and size are in the canvas's own units, not pixels.
    template <class T>
    T* Element(Node* canvas, glm::vec2 at, glm::vec2 size) {
        UiRect* r = canvas->CreateChild("Element")->AddComponent<UiRect>();
        r->SetSize(size);
        r->SetAnchoredPosition(at);
        return r->GetNode().AddComponent<T>();
    }
    // Drops the depth that WorldToScreen returns and rounds to the nearest pixel. Pixel y counts
    // upwards from the bottom, as in Image::At.
    glm::ivec2 PixelOf(glm::vec3 world) const {
        return glm::ivec2(glm::round(glm::vec2(camera->WorldToScreen(world))));
    }
    Image Draw() {
        frontend->Render(&scene);
        return frontend->ReadPixels();
    }

    // Members are destroyed in reverse order, so the frontend goes before the scene it draws. The
    // camera pointer does not own anything.
    Scene scene;
    std::unique_ptr<Frontend> frontend;
    Camera* camera = nullptr;
};

} // namespace

TEST_F(InterfaceDrawing, ScreenCanvasLiesOverTheSceneAtTheScreensScale) {
    Canvas* hud = scene.CreateNode("Hud")->AddComponent<Canvas>();
    hud->referenceResolution = {640, 480}; // half the window's pixels per unit
    // At half a pixel per unit, (-200, 100) lands 100 pixels left of and 50 above the centre, at
    // (60, 170), and 80 x 60 units become 40 x 30 pixels.
    Element<UiImage>(&hud->GetNode(), {-200, 100}, {80, 60})->colour = RED;
    auto* label = Element<UiText>(&hud->GetNode(), {200, -100}, {200, 100});
    label->text = "MAX";
    label->fontSize = 60;
    label->colour = {1, 1, 1, 1};
    Image picture = Draw();
    EXPECT_TRUE(Looks(picture.At({160 - 100, 120 + 50}), RED));
    EXPECT_TRUE(Looks(picture.At({160 - 100 + 17, 120 + 50 + 12}), RED));  // still inside: 40 x 30 pixels
    // The half width is 20 pixels, so 23 is outside while 12 is still within the half height of
    // 15. Only the side edge is being tested.
    EXPECT_TRUE(Looks(picture.At({160 - 100 + 23, 120 + 50 + 12}), GREY)); // just outside
    // The label's box is centred on pixel (260, 70) and is 100 x 50 pixels. The wall reads about
    // 128, so only letter pixels pass the limit of 200, and the test does not depend on exact
    // glyph shapes.
    int bright = 0; // the label's letters, somewhere in its box
    for (int y = 120 - 50 - 25; y <= 120 - 50 + 25; ++y)
        for (int x = 160 + 100 - 50; x <= 160 + 100 + 50; ++x)
            bright += picture.At({x, y}).x > 200;
    EXPECT_GT(bright, 30);
}

TEST_F(InterfaceDrawing, ParticlesFaceTheCameraAndWallsHideThem) {
    Sprite({-1, 0, 5}, 1, GREEN);
    Sprite({1, 0, 12}, 3, BLUE);                          // behind the wall
    Block("Pillar", {-1, 0, 3}, {0.3f, 0.3f, 0.3f}, RED); // in front of part of the green one
    Image picture = Draw();
    // 0.35 above the centre is still inside the square, whose half size is 0.5.
    EXPECT_TRUE(Looks(picture.At(PixelOf({-1, 0.35f, 5})), GREEN));
    EXPECT_TRUE(Looks(picture.At(PixelOf({-1, 0, 3})), RED));
    EXPECT_TRUE(Looks(picture.At(PixelOf({1, 0, 12})), GREY));
    // Two triangles for each of two squares make twelve corners. The hidden square is therefore
    // still submitted, and it is the wall's depth that keeps it out of the picture.
    EXPECT_EQ(frontend->GetInterfaceDrawer().LastEffects().blended.size(), 12u);
}

TEST_F(InterfaceDrawing, WorldCanvasIsDrawnWhereTheCameraSeesIt) {
    Canvas* sign = scene.CreateNode("Sign")->AddComponent<Canvas>();
    sign->mode = CanvasMode::World;
    sign->worldSize = {200, 100};
    sign->GetTransform().SetPosition({1, -1, 6});
    // 200 x 100 canvas units at 0.01 make a sign 2 wide and 1 high in the world. Its top edge is
    // 0.5 above its centre, so the probe at 0.8 must see the wall.
    sign->GetTransform().SetLocalScale(0.01f);
    Element<UiImage>(&sign->GetNode(), {0, 0}, {200, 100})->colour = BLUE;
    Image picture = Draw();
    EXPECT_TRUE(Looks(picture.At(PixelOf({1, -1, 6})), BLUE));
    EXPECT_TRUE(Looks(picture.At(PixelOf({1, -1 + 0.8f, 6})), GREY));
}
