/*
 * These tests run the whole frontend against a real window: drawing, overlay, screenshots, pause
 * and quit, input, and frame pacing. The fixture opens a small window and holds a scene and an
 * input state for each test. Drawing tests first build a stage with a camera and a floor, then
 * render, read the pixels back and look at the spots where known world points land. Input tests
 * push made-up SDL events into the queue, and a frame step pumps them and makes them current
 * before the checks. The last test works without the fixture, because it needs opening to fail.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include <SDL2/SDL.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "engine/frontend/demo_scene.h"
#include "engine/frontend/frontend.h"
#include "engine/input/input_state.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"

using namespace mq;

namespace {

constexpr int W = 320, H = 240;
// Green is the strongest channel, which is why the shadow test measures that one.
const glm::vec4 FLOOR(0.2f, 0.6f, 0.3f, 1);
const glm::vec4 MAGENTA(1, 0, 1, 1);

glm::vec3 Colour(glm::u8vec3 px) {
    return glm::vec3(px) / 255.0f;
}

// Close enough for an exactly coloured surface (no light on it).
::testing::AssertionResult Looks(glm::u8vec3 px, glm::vec4 expected) {
    // Each channel may differ by less than 3/255. This absorbs rounding: 0.1 is 25.5 in bytes, so
    // 25 and 26 are both acceptable.
    glm::vec3 got = Colour(px);
    if (glm::all(glm::lessThan(glm::abs(got - glm::vec3(expected)), glm::vec3(3.0f / 255))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel " << int(px.x) << "," << int(px.y) << "," << int(px.z) << " is not " << expected.x << ","
           << expected.y << "," << expected.z;
}

float Brightness(glm::u8vec3 px) {
    // The bytes are widened to int before they are added, so white sums to 765 without wrapping
    // and gives 1.
    return (px.x + px.y + px.z) / (3.0f * 255.0f);
}

class Frontends : public ::testing::Test {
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
        // When this fails, gtest skips the test body, so no test runs with a null frontend.
        ASSERT_TRUE(frontend) << message;
        frontend->PumpEvents(input); // whatever the display said while the window appeared
        // Moves the startup events into a frame of their own, which the first Frame() of a test
        // then replaces. Otherwise they could be counted among the events a test pushes.
        input.BeginFrame();
    }

    // A camera looking down at an unlit floor.
    void Stage(glm::vec3 eye = {0, 6, -8}, glm::vec3 target = {0, 0, 0}) {
        Node* n = scene.CreateNode("Camera");
        n->GetTransform().SetPosition(eye);
        // The rotation comes from the direction between the two points, so eye and target must not
        // be the same point.
        n->GetTransform().SetRotation(LookRotation(target - eye));
        camera = n->AddComponent<Camera>();
        // The floor is unlit, so light in a scene does not change its colour and a visible pixel
        // of it can be matched exactly.
        floor = Shape("Floor", PrimitiveShape::Plane, {0, 0, 0}, FLOOR, true);
        // The floor reaches 10 units from the origin along x and z. Probes that expect its colour
        // have to stay inside that.
        floor->size = {20, 1, 20};
    }
    // Gives each shape a material of its own, so changing the colour or texture of one leaves the
    // others alone. The size stays at the renderer's default unless the caller sets it.
    MeshRenderer* Shape(const char* name, PrimitiveShape shape, glm::vec3 at, glm::vec4 colour, bool unlit,
                        Node* parent = nullptr) {
        Node* n = scene.CreateNode(name, parent);
        n->GetTransform().SetPosition(at);
        auto* r = n->AddComponent<MeshRenderer>();
        r->shape = shape;
        r->material = std::make_shared<Material>();
        r->material->colour = colour;
        r->material->unlit = unlit;
        return r;
    }
    // Renders one new frame and reads that frame back, so changes made to the scene between two
    // calls show in the second picture.
    Image Draw() {
        frontend->Render(&scene);
        return frontend->ReadPixels();
    }
    // Needs Stage() to have run, because the camera is null until then. The result counts y
    // upwards from the bottom of the window.
    glm::ivec2 PixelOf(glm::vec3 world) const {
        glm::vec3 s = camera->WorldToScreen(world);
        return glm::ivec2(glm::round(glm::vec2(s)));
    }
    // SDL copies the event into its queue and returns 1 only when it was queued, so a filtered
    // event fails here too. The assertion leaves just this method, and the calling test carries
    // on.
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void PushWindow(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = frontend->GetWindow().Id();
        e.window.event = id;
        Push(e);
    }
    // Pumping collects the queued events, and BeginFrame makes them this frame's presses, releases
    // and pointer events. Checks come after both, and the next Frame() replaces those results.
    void Frame() {
        frontend->PumpEvents(input);
        input.BeginFrame();
    }

    // Destruction runs from the bottom up, so the frontend is gone before the input state and the
    // scene. The camera and floor pointers refer to components on the scene's nodes.
    Scene scene;
    InputState input;
    std::unique_ptr<Frontend> frontend;
    Camera* camera = nullptr;
    MeshRenderer* floor = nullptr;
};

} // namespace

TEST_F(Frontends, TheWindowHasTheSizeItWasAskedFor) {
    EXPECT_EQ(frontend->GetWindow().PixelSize(), glm::ivec2(W, H));
    // The screen size is read without a window object, so opening the window must already have set
    // it.
    EXPECT_EQ(Screen::Size(), glm::vec2(W, H));
    EXPECT_FALSE(frontend->GetWindow().IsPaused());
    EXPECT_NE(frontend->GetFont(), nullptr);
}

TEST_F(Frontends, ThePictureShowsTheFloorWhereTheFloorIs) {
    Stage();
    Image img = Draw();
    ASSERT_EQ(img.width, W);
    ASSERT_EQ(img.height, H);
    // Not blank: it holds more than one colour.
    glm::u8vec3 first = img.At({0, 0});
    bool varied = false;
    // Looks at every seventh pixel in both directions and stops at the first one that differs from
    // the corner.
    for (int y = 0; y < H && !varied; y += 7)
        for (int x = 0; x < W && !varied; x += 7)
            varied = img.At({x, y}) != first;
    EXPECT_TRUE(varied);
    for (glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(3, 0, 2), glm::vec3(-4, 0, -3)})
        EXPECT_TRUE(Looks(img.At(PixelOf(p)), FLOOR)) << p.x << "," << p.z;
    // Above the far edge of the floor is the camera's clear colour.
    EXPECT_TRUE(Looks(img.At({W / 2, H - 3}), camera->clearColour));
}

TEST_F(Frontends, InactiveNodesAndDisabledRenderersAreNotDrawn) {
    struct Case {
        const char* name;
        bool parentActive, selfActive, enabled, visible;
    };
    const Case cases[] = {
        {"shown", true, true, true, true},
        {"node off", true, false, true, false},
        {"parent off", false, true, true, false},
        {"renderer off", true, true, false, false},
    };
    Stage();
    Node* parent = scene.CreateNode("Parent");
    MeshRenderer* box = Shape("Box", PrimitiveShape::Box, {0, 1, 0}, MAGENTA, true, parent);
    // A size of 2 around y = 1 makes the box stand on the floor. The line from the camera at (0,
    // 6, -8) through its centre meets the floor at z = 1.6, so the floor shows there once the box
    // is hidden.
    box->size = glm::vec3(2);
    // The same box serves all cases, so each case sets all three switches. Otherwise a setting
    // from the case before would carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parent->SetActive(c.parentActive);
        box->GetNode().SetActive(c.selfActive);
        box->SetEnabled(c.enabled);
        glm::u8vec3 px = Draw().At(PixelOf({0, 1, 0}));
        EXPECT_EQ(static_cast<bool>(Looks(px, MAGENTA)), c.visible);
        // Not being magenta is not enough: the pixel must show what lies behind the box.
        if (!c.visible) {
            EXPECT_TRUE(Looks(px, FLOOR));
        }
    }
}

TEST_F(Frontends, FacesTurnedToTheSunAreBrighterThanFacesTurnedAway) {
    Stage({0, 4, -6}, {0, 0.5f, 0});
    Node* sun = scene.CreateNode("Sun");
    sun->GetTransform().SetEulerAngles({90, 0, 0}); // straight down
    sun->AddComponent<Light>();
    Shape("Box", PrimitiveShape::Box, {0, 0.5f, 0}, {0.8f, 0.8f, 0.8f, 1}, false);
    Image img = Draw();
    // The box is one unit high around y = 0.5, so its top is at y = 1 and the face towards the
    // camera is at z = -0.5. The sun shines straight down, so it meets the top squarely and only
    // grazes the front.
    float top = Brightness(img.At(PixelOf({0, 1, 0.1f})));
    float front = Brightness(img.At(PixelOf({0, 0.5f, -0.5f})));
    EXPECT_GT(top, front + 0.2f) << "top " << top << " front " << front;
    EXPECT_GT(front, 0.15f); // the soft fill keeps the shaded side readable
}

TEST_F(Frontends, BlobShadowsDarkenTheGroundUnderCasters) {
    // The low camera looks beneath the ball, so the ground directly under it is not covered by the
    // ball itself.
    Stage({0, 1.5f, -6}, {0, 0, 0});
    Light* sun = scene.CreateNode("Sun")->AddComponent<Light>();
    sun->shadowStrength = 0.6f;
    MeshRenderer* ball = Shape("Ball", PrimitiveShape::Sphere, {0, 1, 0}, {1, 1, 1, 1}, false);
    ball->castsShadow = true;
    Image img = Draw();
    glm::vec3 under = Colour(img.At(PixelOf({0, 0, 0})));
    // The limit is 0.7 times the floor's green of 0.6, which is 0.42. The floor is unlit, so only
    // the shadow can darken it.
    EXPECT_LT(under.y, 0.7f * FLOOR.y) << under.y;
    EXPECT_TRUE(Looks(img.At(PixelOf({3, 0, 0})), FLOOR)); // away from it the floor is untouched
    ball->castsShadow = false;
    // With the caster switched off the same spot must return to the plain floor colour, which
    // shows that the shadow had caused the difference.
    EXPECT_TRUE(Looks(Draw().At(PixelOf({0, 0, 0})), FLOOR));
}

TEST_F(Frontends, AScreenShowsWhatItsCameraFilms) {
    Stage({0, 2, -6}, {0, 2, 0});
    // The studio, far from the stage.
    Shape("Star", PrimitiveShape::Box, {100, 1, 0}, {1, 0, 0, 1}, true);
    Node* eye = scene.CreateNode("StudioCamera");
    // Left unrotated, the camera looks along +z, straight at the red box three units away.
    eye->GetTransform().SetPosition({100, 1, -3});
    auto* studio = eye->AddComponent<Camera>();
    studio->clearColour = {1, 1, 1, 1};
    // The texture is twice as wide as it is high, like the 4 x 2 screen it will be shown on, so
    // the picture is not stretched.
    auto film = RenderTexture::Create(64, 32);
    studio->SetTarget(film);
    MeshRenderer* screen = Shape("Screen", PrimitiveShape::Plane, {0, 2, 2}, {1, 1, 1, 1}, true);
    screen->GetTransform().SetEulerAngles({-90, 0, 0}); // standing, facing the stage camera
    // The plane's third size becomes its height once it stands up, so the screen covers x from -2
    // to 2 and y from 1 to 3. The probe at (-1.7, 2.6) is near a corner, clear of the red box.
    screen->size = {4, 1, 2};
    screen->material->texture = film;

    Image img = Draw();
    EXPECT_TRUE(Looks(img.At(PixelOf({0, 2, 2})), {1, 0, 0, 1}));        // the box in the middle
    EXPECT_TRUE(Looks(img.At(PixelOf({-1.7f, 2.6f, 2})), {1, 1, 1, 1})); // the studio's white around it
    EXPECT_EQ(frontend->GetSceneRenderer().TargetCount(), 1u);

    // A texture its own camera never drew into shows white.
    studio->SetEnabled(false);
    auto blank = RenderTexture::Create(16, 16);
    screen->material->texture = blank;
    EXPECT_TRUE(Looks(Draw().At(PixelOf({0, 2, 2})), {1, 1, 1, 1}));

    // Once nothing uses a texture any more its GPU copy goes.
    screen->material->texture = nullptr;
    studio->SetTarget(nullptr);
    film.reset();
    blank.reset();
    // The count is read after one more frame, which lets the renderer drop its copies.
    Draw();
    EXPECT_EQ(frontend->GetSceneRenderer().TargetCount(), 0u);
}

TEST_F(Frontends, TheOverlayIsDrawnOverTheScene) {
    Stage();
    // Overlay calls only collect shapes. They reach the picture with the next Render, so
    // everything is queued before Draw().
    Draw2D& ui = frontend->Overlay();
    ui.FillRect({{10, 10}, {60, 40}}, {1, 0, 0, 1});
    ui.DrawText("MARQUEE", {100, 120}, 32, {1, 1, 1, 1});
    ui.DrawIcon(Icon::Coin, {250, 60}, 60, {1, 0.8f, 0.2f, 1});
    // The measured width sets how far the scan below goes, so it covers the word and not the empty
    // picture beside it.
    glm::vec2 size = ui.MeasureText("MARQUEE", 32);
    Image img = Draw();
    EXPECT_TRUE(Looks(img.At({35, 25}), {1, 0, 0, 1}));
    int white = 0, other = 0;
    for (int y = 120; y < 120 + 22; ++y)
        for (int x = 100; x < 100 + static_cast<int>(size.x); ++x)
            (Brightness(img.At({x, y})) > 0.95f ? white : other)++;
    // Both counts matter. Missing text would leave no white pixels, and letters drawn as solid
    // blocks would leave hardly any others.
    EXPECT_GT(white, 50);
    EXPECT_GT(other, 50);
    // At size 60 the coin has a radius of 30, so 26 pixels above its centre is close to the edge.
    EXPECT_GT(Colour(img.At({250, 60 + 26})).x, 0.9f); // the coin's rim
    // The overlay is used up by the frame that drew it.
    EXPECT_TRUE(frontend->Overlay().Vertices().empty());
    // Nothing was queued for this second frame, so the red rectangle must be gone.
    EXPECT_FALSE(Looks(Draw().At({35, 25}), {1, 0, 0, 1}));
}

TEST_F(Frontends, WithoutASceneOnlyTheBackgroundAndOverlayShow) {
    frontend->SetBackground({0.1f, 0.2f, 0.3f, 1});
    frontend->Overlay().FillCircle({160, 120}, 30, {0, 1, 0, 1});
    // With no scene there is no camera to supply a clear colour, so the background set above fills
    // the window.
    frontend->Render(nullptr);
    Image img = frontend->ReadPixels();
    EXPECT_TRUE(Looks(img.At({5, 5}), {0.1f, 0.2f, 0.3f, 1}));
    EXPECT_TRUE(Looks(img.At({160, 120}), {0, 1, 0, 1}));
}

TEST_F(Frontends, ScreenshotsWriteThePictureAsPng) {
    Stage();
    BuildDemoScene(scene);
    DrawDemoOverlay(frontend->Overlay(), 1.0f / 120, 0);
    frontend->Render(&scene);
    // Read before saving, so that both the bytes in memory and the file come from the same
    // rendered frame.
    Image img = frontend->ReadPixels();
    std::string path = ::testing::TempDir() + "marquee_shot.png", error;
    ASSERT_TRUE(frontend->SaveScreenshot(path, error)) << error;
    int w = 0, h = 0, channels = 0;
    // Asking for three channels makes stb return tightly packed RGB, the layout that the
    // comparison below expects.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, W);
    EXPECT_EQ(h, H);
    // PNG loses nothing, so the bytes must match exactly. stb returns the top row first, so
    // img.rgb is stored that way too, even though Image::At counts y from the bottom.
    EXPECT_EQ(0, std::memcmp(data, img.rgb.data(), img.rgb.size()));
    stbi_image_free(data);
    // A save that cannot succeed must return false and name the path in its message.
    EXPECT_FALSE(frontend->SaveScreenshot("/no/such/folder/shot.png", error));
    EXPECT_NE(error.find("/no/such/folder/shot.png"), std::string::npos);
}

TEST_F(Frontends, FocusAndMinimisingPauseAndRestoringResumes) {
    std::string said;
    Window& w = frontend->GetWindow();
    w.onPause.Subscribe([&](bool paused) { said += paused ? "pause " : "resume "; });
    w.onQuit.Subscribe([&] { said += "quit "; });
    struct Step {
        SDL_WindowEventID event;
        const char* expected; // everything said so far
    };
    // The window is paused while it is minimised or out of focus, and it resumes only when neither
    // holds. Losing focus while minimised therefore says nothing, and restoring alone does not
    // resume. Closing a running window announces the pause first and then the quit.
    const Step steps[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, "pause "},
        {SDL_WINDOWEVENT_FOCUS_GAINED, "pause resume "},
        {SDL_WINDOWEVENT_MINIMIZED, "pause resume pause "},
        {SDL_WINDOWEVENT_FOCUS_LOST, "pause resume pause "},
        {SDL_WINDOWEVENT_RESTORED, "pause resume pause "}, // back, but not yet in focus
        {SDL_WINDOWEVENT_FOCUS_GAINED, "pause resume pause resume "},
        {SDL_WINDOWEVENT_CLOSE, "pause resume pause resume pause quit "},
    };
    for (const Step& s : steps) {
        PushWindow(s.event);
        // Each event gets its own pump, so the text can be checked after every step. The result
        // turns false once the window is closing.
        bool open = frontend->PumpEvents(input);
        EXPECT_EQ(said, s.expected);
        EXPECT_EQ(open, s.event != SDL_WINDOWEVENT_CLOSE);
    }
    EXPECT_TRUE(w.IsClosing());
    EXPECT_TRUE(w.IsPaused());
}

TEST_F(Frontends, ClosingWhilePausedOnlyQuits) {
    std::string said;
    Window& w = frontend->GetWindow();
    w.onPause.Subscribe([&](bool paused) { said += paused ? "pause " : "resume "; });
    w.onQuit.Subscribe([&] { said += "quit "; });
    PushWindow(SDL_WINDOWEVENT_MINIMIZED);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    // Both events are handled in one pump. Minimising has already paused the window, so quitting
    // adds no second pause.
    EXPECT_FALSE(frontend->PumpEvents(input));
    EXPECT_EQ(said, "pause quit ");
    w.Close(); // closing again says nothing more
    EXPECT_EQ(said, "pause quit ");
}

TEST_F(Frontends, LosingFocusLetsGoOfHeldInput) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = frontend->GetWindow().Id();
    key.key.keysym.scancode = SDL_SCANCODE_W;
    Push(key);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.windowID = frontend->GetWindow().Id();
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 50;
    press.button.y = 50;
    Push(press);
    Frame();
    EXPECT_TRUE(input.IsKeyHeld(Key::W));
    ASSERT_NE(input.FindPointer(MOUSE_POINTER), nullptr);
    // No key-up or button-up is pushed. The release has to come from the loss of focus itself, or
    // the key would stay held while another window receives the real one.
    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    Frame();
    EXPECT_FALSE(input.IsKeyHeld(Key::W));
    EXPECT_TRUE(input.WasKeyReleased(Key::W));
    // The pointer is no longer held, but its final Up is still among this frame's events, so
    // listeners can finish a drag.
    EXPECT_EQ(input.FindPointer(MOUSE_POINTER), nullptr);
    ASSERT_EQ(input.PointerEvents().size(), 1u);
    EXPECT_EQ(input.PointerEvents()[0].phase, PointerPhase::Up);
}

TEST_F(Frontends, TheMouseIsPointerMinusOneWithYUp) {
    auto mouse = [&](Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so the motion and button fields share memory and only the set that
        // matches the type may be filled.
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = frontend->GetWindow().Id();
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.windowID = frontend->GetWindow().Id();
            e.button.which = which;
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        Push(e);
    };
    mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT);                   // only the left button points
    // SDL can also report a touch as mouse events with this id. Accepting them would count one
    // finger twice.
    mouse(SDL_MOUSEBUTTONDOWN, 6, 6, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID); // a finger posing as the mouse
    mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    mouse(SDL_MOUSEMOTION, 30, 25);
    mouse(SDL_MOUSEBUTTONUP, 30, 25);
    Frame();
    const auto& e = input.PointerEvents();
    // Five events went in. The right button and the touch are dropped, leaving one press, one drag
    // and one release.
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].id, MOUSE_POINTER);
    EXPECT_EQ(e[0].phase, PointerPhase::Down);
    // SDL counts y down from the top, while the input state counts up from the bottom, so 20
    // becomes 240 - 20 = 220.
    EXPECT_EQ(e[0].position, glm::vec2(10, H - 20));
    EXPECT_EQ(e[1].phase, PointerPhase::Drag);
    // From (10, 20) to (30, 25) is 20 to the right and 5 down the screen, which is -5 with y
    // pointing up.
    EXPECT_EQ(e[1].delta, glm::vec2(20, -5));
    EXPECT_EQ(e[2].phase, PointerPhase::Up);
    EXPECT_EQ(input.MousePosition(), glm::vec2(30, H - 25));
}

TEST_F(Frontends, FingersArePointersFromZero) {
    auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        // SDL gives finger positions as fractions of the window from the top left, and its finger
        // ids can be any number.
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.windowID = frontend->GetWindow().Id();
        Push(e);
    };
    finger(SDL_FINGERDOWN, 1001, 0.25f, 0.5f);
    finger(SDL_FINGERDOWN, 2002, 0.75f, 0.25f);
    finger(SDL_FINGERMOTION, 2002, 0.5f, 0.25f);
    Frame();
    ASSERT_EQ(input.Pointers().size(), 2u);
    // 0.25 x 320 = 80, and (1 - 0.5) x 240 = 120.
    EXPECT_EQ(input.FindPointer(0)->position, glm::vec2(80, 120));
    // The motion has already been applied: 0.5 x 320 = 160, and (1 - 0.25) x 240 = 180.
    EXPECT_EQ(input.FindPointer(1)->position, glm::vec2(160, 180));
    finger(SDL_FINGERUP, 1001, 0.25f, 0.5f);
    finger(SDL_FINGERDOWN, 3003, 0.1f, 0.1f); // takes the freed number
    finger(SDL_FINGERUP, 4004, 0.1f, 0.1f);   // a finger never seen going down
    Frame();
    // Number 0 is released and taken again within one frame, so the Up must come before the Down.
    // The unknown finger adds no event.
    ASSERT_EQ(input.PointerEvents().size(), 2u);
    EXPECT_EQ(input.PointerEvents()[0].phase, PointerPhase::Up);
    EXPECT_EQ(input.PointerEvents()[0].id, 0);
    EXPECT_EQ(input.PointerEvents()[1].phase, PointerPhase::Down);
    EXPECT_EQ(input.PointerEvents()[1].id, 0);
    // 0.1 x 320 = 32, and (1 - 0.1) x 240 = 216. The second finger still holds number 1, so the
    // newcomer took the lowest free one.
    EXPECT_EQ(input.FindPointer(0)->position, glm::vec2(32, 216));
}

TEST_F(Frontends, KeysAreReportedAndF11SwitchesFullscreen) {
    auto key = [&](Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = frontend->GetWindow().Id();
        e.key.keysym.scancode = code;
        e.key.repeat = repeat;
        Push(e);
    };
    key(SDL_KEYDOWN, SDL_SCANCODE_A);
    key(SDL_KEYDOWN, SDL_SCANCODE_0);
    Frame();
    EXPECT_TRUE(input.WasKeyPressed(Key::A));
    EXPECT_TRUE(input.IsKeyHeld(Key::Digit0));
    key(SDL_KEYDOWN, SDL_SCANCODE_A, 1); // the keyboard's auto-repeat
    key(SDL_KEYUP, SDL_SCANCODE_0);
    Frame();
    // A repeat keeps the key held but is not a new press, so an action tied to pressing happens
    // once.
    EXPECT_FALSE(input.WasKeyPressed(Key::A));
    EXPECT_TRUE(input.IsKeyHeld(Key::A));
    EXPECT_TRUE(input.WasKeyReleased(Key::Digit0));

    // Compared with the starting state instead of a fixed value, so the test holds whichever mode
    // the window opens in. Two presses must lead back to it.
    bool before = frontend->GetWindow().IsFullscreen();
    key(SDL_KEYDOWN, SDL_SCANCODE_F11);
    Frame();
    EXPECT_NE(frontend->GetWindow().IsFullscreen(), before);
    key(SDL_KEYUP, SDL_SCANCODE_F11);
    key(SDL_KEYDOWN, SDL_SCANCODE_F11);
    Frame();
    EXPECT_EQ(frontend->GetWindow().IsFullscreen(), before);
}

TEST_F(Frontends, PresentWaitsForTheFrameRateTarget) {
    Window& w = frontend->GetWindow();
    w.SetTargetFrameRate(50);
    // The first call only sets the starting point. Its result is not checked because it covers the
    // time spent before the loop.
    w.Present();
    // A target of 50 frames a second means 0.02 s each, and the limit leaves half a millisecond
    // for timer rounding.
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(w.Present(), 0.0195f); // never shorter than 1/50 s
}

TEST(FrontendWithoutDisplay, SaysThereIsNoDisplay) {
    // Copies the value, because the pointer from getenv may not survive the setenv calls below. An
    // empty optional means the variable was not set, which differs from being set to nothing.
    auto keep = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto display = keep("DISPLAY"), driver = keep("SDL_VIDEODRIVER");
    setenv("DISPLAY", ":97", 1); // nobody serves this one
    setenv("SDL_VIDEODRIVER", "x11", 1);
    WindowFailure failure = WindowFailure::None;
    std::string message;
    auto f = Frontend::Open(WindowOptions{}, failure, message);
    // These checks do not stop the test when they fail, so the environment is restored below in
    // either case.
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(failure, WindowFailure::NoDisplay);
    EXPECT_NE(message.find("no display"), std::string::npos) << message;
    // Puts back the old value, or removes the variable if there was none. Tests that run later in
    // this process would otherwise look for the display that does not exist.
    display ? setenv("DISPLAY", display->c_str(), 1) : unsetenv("DISPLAY");
    driver ? setenv("SDL_VIDEODRIVER", driver->c_str(), 1) : unsetenv("SDL_VIDEODRIVER");
}
