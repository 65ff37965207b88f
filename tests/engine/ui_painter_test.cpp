/*
 * Checks what the interface painter puts into a vertex list: covered area, position, colour and
 * drawing order. The fixture lays elements out on a canvas, paints them into a cleared list, and
 * the helpers then measure the resulting triangles. Shapes have a soft, partly transparent edge,
 * so area is taken from fully opaque triangles while extents include the edge, and comparisons
 * allow for it. Text wrapping and state colours are tested separately as plain functions, without
 * a scene.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/draw2d.h"
#include "engine/render/font.h"
#include "engine/render/projection.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_icons.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_painter.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"
#include "engine/ui/ui_wrap.h"

using namespace mq;

namespace {
// Alpha is the top byte of the packed colour. An element painted with a translucent colour would
// have no solid vertices at all, so area checks need opaque colours.
bool Solid(const Vertex2D& v) {
    return (v.colour >> 24) == 255;
}

// The area drawn at full strength (the soft fringe left out).
float SolidArea(const Draw2D& d) {
    float area = 0;
    const auto& v = d.Vertices();
    const auto& i = d.Indices();
    // Adding 2 to the index avoids subtracting from an unsigned size, which would wrap round for
    // an empty list.
    for (size_t t = 0; t + 2 < i.size(); t += 3) {
        const Vertex2D &a = v[i[t]], &b = v[i[t + 1]], &c = v[i[t + 2]];
        // One faded corner is enough to make a triangle part of the fringe.
        if (!Solid(a) || !Solid(b) || !Solid(c)) continue;
        glm::vec2 e1 = b.position - a.position, e2 = c.position - a.position;
        // Half the cross product of two edges is the area; the absolute value makes the winding
        // irrelevant. Overlapping triangles are counted once for each, so this is drawn area
        // rather than visible area.
        area += 0.5f * std::abs(e1.x * e2.y - e1.y * e2.x);
    }
    return area;
}

UiBox Extent(const Draw2D& d) {
    // The starting limits are reversed on purpose so the first vertex replaces both. With no
    // vertices they remain, giving a meaningless negative size, so check for an empty list first.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const Vertex2D& v : d.Vertices()) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    return {lo, hi - lo};
}

void ExpectNearBox(UiBox got, UiBox want, float tolerance, const std::string& what) {
    EXPECT_NEAR(got.min.x, want.min.x, tolerance) << what;
    EXPECT_NEAR(got.min.y, want.min.y, tolerance) << what;
    // Upper corners are compared instead of sizes, so the tolerance applies to each edge
    // separately and errors on opposite edges do not add up.
    EXPECT_NEAR(got.Max().x, want.Max().x, tolerance) << what;
    EXPECT_NEAR(got.Max().y, want.Max().y, tolerance) << what;
}

struct UiPainterTest : ::testing::Test {
    Scene scene;
    // Bound while the fixture is constructed, so it must stay below the scene it comes from.
    UiSystem& ui = scene.Service<UiSystem>();
    Canvas* canvas = nullptr;
    UiPainter painter;
    Draw2D draw;

    void SetUp() override {
        ui.SetScreenSize({1080, 1920});
        canvas = scene.CreateNode("Hud")->AddComponent<Canvas>();
        // The width-height blend is left at its default. The screens used with this fixture share
        // the reference's proportions, so both ratios are equal and the blend has no influence.
        canvas->referenceResolution = {1080, 1920};
    }
    template <class T>
    T* Element(Node* parent, glm::vec2 at, glm::vec2 size) {
        // Anchors and pivot keep their defaults, and the expected positions below rely on those
        // being central: the offset is measured from the parent's middle to the element's middle.
        UiRect* r = parent->CreateChild("Element")->AddComponent<UiRect>();
        r->SetSize(size);
        r->SetAnchoredPosition(at);
        return r->GetNode().AddComponent<T>();
    }
    void Paint(const CameraView* camera = nullptr) {
        // Clearing first means the vertices afterwards belong to this paint alone, which the
        // counts and extents depend on.
        draw.Clear();
        painter.Paint(ui, camera, draw);
    }
};
} // namespace

// At 10 units a letter, "Hire a" is 60 wide and just fits a width of 60, so the limit is
// inclusive. Existing line breaks are kept and the words after them are fitted afresh.
TEST(UiWrap, BreaksBetweenWordsToFitTheWidth) {
    auto tenPerLetter = [](std::string_view s) { return 10.0f * static_cast<float>(s.size()); };
    struct Case {
        const char* text;
        float width;
        const char* expected;
    } cases[] = {
        {"Hire a worker", 200, "Hire a worker"},
        {"Hire a worker", 60, "Hire a\nworker"},
        {"Hire a worker", 40, "Hire\na\nworker"}, // a word wider than the line keeps a line of its own
        {"Speed\nup the line", 70, "Speed\nup the\nline"},
        {"", 50, ""},
        {"MAX", 0, "MAX"},
    };
    std::string out;
    for (const Case& c : cases) {
        // The same output string serves all the cases, so the function has to replace its
        // contents, not append to them.
        WrapText(c.text, c.width, tenPerLetter, out);
        EXPECT_EQ(out, c.expected) << c.text << " in " << c.width;
    }
}

// Pressing multiplies red, green and blue by 0.8 and leaves alpha alone; fading changes only
// alpha. For the disabled case red is 0.75 x (0.15 + 0.50575), about 0.492.
TEST(UiShownColour, DisabledPressedAndFaded) {
    struct Case {
        bool disabled, pressed;
        float alpha;
        glm::vec4 expected;
    } cases[] = {
        {false, false, 1, {1, 0.5f, 0, 1}},
        {false, true, 1, {0.8f, 0.4f, 0, 1}},
        {false, false, 0.5f, {1, 0.5f, 0, 0.5f}},
        // 0.3 + 0.295 = 0.595 grey; mixed 85 % towards it, then darkened to three quarters.
        {true,
         false,
         1,
         {0.75f * (0.15f + 0.85f * 0.595f), 0.75f * (0.075f + 0.85f * 0.595f), 0.75f * 0.85f * 0.595f, 1}},
    };
    for (const Case& c : cases) {
        glm::vec4 got = ShownColour({1, 0.5f, 0, 1}, c.disabled, c.pressed, c.alpha);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-5f) << c.disabled << c.pressed << c.alpha;
    }
}

TEST_F(UiPainterTest, ShapesCoverTheirElementAtTheScreensScale) {
    struct Case {
        glm::vec2 screen;
        float scale;
    } cases[] = {{{1080, 1920}, 1}, {{540, 960}, 0.5f}, {{2160, 3840}, 2}};
    auto* bar = Element<UiImage>(&canvas->GetNode(), {100, -200}, {400, 60});
    for (const Case& c : cases) {
        ui.SetScreenSize(c.screen);
        Paint();
        // Offsets scale but the centre comes from the real screen: at 540 x 960 it is (270, 480) +
        // (50, -100) = (320, 380), with half sizes of 100 and 15.
        glm::vec2 centre = c.screen * 0.5f + glm::vec2(100, -200) * c.scale;
        glm::vec2 half = glm::vec2(200, 30) * c.scale;
        // The soft fringe adds about half a pixel outside and takes it inside.
        ExpectNearBox(Extent(draw), {centre - half, half * 2.0f}, 1.0f, "extent");
        // The edge takes about half a pixel off all round, which is half the perimeter, or 2 x
        // (half width + half height), with a fifth to spare. At scale 1 that allows 552 on an area
        // of 24000.
        EXPECT_NEAR(SolidArea(draw), 4 * half.x * half.y, 2 * (half.x + half.y) * 1.2f) << c.scale;
    }
    bar->GetNode().SetActive(false);
    Paint();
    EXPECT_TRUE(draw.Vertices().empty());
}

TEST_F(UiPainterTest, FillAmountsCoverThatShareOfTheShape) {
    struct Case {
        UiIcon icon;
        UiFill fill;
        bool reversed;
        float amount;
        float share; // of the whole shape's area
    } cases[] = {
        {UiIcon::Rectangle, UiFill::Horizontal, false, 0.25f, 0.25f},
        {UiIcon::Rectangle, UiFill::Vertical, true, 0.6f, 0.6f},
        {UiIcon::Rectangle, UiFill::Radial, false, 0.5f, 0.5f},
        {UiIcon::Rectangle, UiFill::Radial, true, 0.75f, 0.75f},
        {UiIcon::Circle, UiFill::Radial, false, 0.3f, 0.3f},
        {UiIcon::Circle, UiFill::Horizontal, false, 0.5f, 0.5f},
        {UiIcon::RoundedRectangle, UiFill::Horizontal, false, 1.0f, 1.0f},
        {UiIcon::Ring, UiFill::Radial, false, 0.5f, 0.5f},
        {UiIcon::Rectangle, UiFill::Horizontal, false, 0.0f, 0.0f},
        {UiIcon::Rectangle, UiFill::Whole, false, 0.0f, 1.0f}, // the amount counts only with a fill
    };
    auto* image = Element<UiImage>(&canvas->GetNode(), {0, 0}, {300, 300});
    for (const Case& c : cases) {
        image->icon = c.icon;
        // The previous case left a partial fill behind, so it is reset before measuring. Using the
        // drawn whole as the yardstick spares the test from knowing the exact area of circles,
        // rings and rounded corners.
        image->fill = UiFill::Whole;
        Paint();
        float whole = SolidArea(draw);
        image->fill = c.fill;
        image->fillReversed = c.reversed;
        image->SetFillAmount(c.amount);
        Paint();
        // The extra 1 keeps some absolute slack beside the 2 % of the whole shape.
        EXPECT_NEAR(SolidArea(draw), whole * c.share, whole * 0.02f + 1) << int(c.icon) << " " << int(c.fill);
    }
    // Which side fills: a left-to-right bar ends at a quarter of the width, reversed it starts there.
    image->icon = UiIcon::Rectangle;
    image->fill = UiFill::Horizontal;
    image->fillReversed = false;
    image->SetFillAmount(0.25f);
    Paint();
    // The image runs from 390 to 690, and a quarter of 300 is 75, so the filled part ends at 465;
    // reversed, it begins at 615.
    EXPECT_NEAR(Extent(draw).Max().x, 540 - 150 + 75, 1);
    image->fillReversed = true;
    Paint();
    EXPECT_NEAR(Extent(draw).min.x, 540 + 150 - 75, 1);
    // A quarter of a radial fill sweeps clockwise from the top: the upper-right quarter.
    image->fill = UiFill::Radial;
    image->fillReversed = false;
    Paint();
    // The amount is still 0.25 from above. Nothing may lie left of or below the image's centre at
    // (540, 960).
    EXPECT_NEAR(Extent(draw).min.x, 540, 1);
    EXPECT_NEAR(Extent(draw).min.y, 960, 1);
}

TEST_F(UiPainterTest, EverySymbolDrawsInsideItsSquare) {
    for (int i = static_cast<int>(UiIcon::Coin); i < static_cast<int>(UiIcon::COUNT); ++i) {
        draw.Clear();
        DrawUiSymbol(draw, static_cast<UiIcon>(i), {500, 500}, 100, {1, 1, 1, 1});
        // This is fatal because the extent of an empty list would mean nothing.
        ASSERT_FALSE(draw.Vertices().empty()) << EnumName(static_cast<UiIcon>(i));
        UiBox e = Extent(draw);
        // A symbol of size 100 about 500 occupies 450 to 550; the other 2 pixels are room for the
        // soft edge.
        EXPECT_TRUE(e.min.x >= 448 && e.min.y >= 448 && e.Max().x <= 552 && e.Max().y <= 552)
            << EnumName(static_cast<UiIcon>(i));
    }
    // A symbol keeps its proportions in a wide element and turns with it.
    auto* coin = Element<UiImage>(&canvas->GetNode(), {0, 0}, {400, 100});
    coin->icon = UiIcon::Coin;
    Paint();
    UiBox e = Extent(draw);
    // The shorter side, 100, limits the symbol, so a 400 x 100 element still gets one that is as
    // wide as it is high.
    EXPECT_NEAR(e.size.x, e.size.y, 2);
    EXPECT_LE(e.size.x, 102);
}

TEST_F(UiPainterTest, TextIsSizedAndPlacedInPixels) {
    std::string error;
    auto font = Font::Load(std::string(Font::DEFAULT_PATH), error);
    ASSERT_TRUE(font) << error;
    // Only a raw pointer is handed over, so the local owner has to live until the last paint. The
    // setting survives the clearing between paints.
    draw.SetFont(font.get());
    auto* label = Element<UiText>(&canvas->GetNode(), {0, 0}, {600, 200});
    label->text = "Hire";
    label->fontSize = 50;
    label->horizontalAlign = UiHorizontalAlign::Left;
    label->verticalAlign = UiVerticalAlign::Top;
    for (float scale : {1.0f, 2.0f}) {
        ui.SetScreenSize(glm::vec2(1080, 1920) * scale);
        Paint();
        UiBox e = Extent(draw);
        // Left and top edges at the element's corner, glyphs within a line of the size.
        EXPECT_NEAR(e.min.x, (540 - 300) * scale, 6 * scale);
        EXPECT_LE(e.Max().y, (960 + 100) * scale + 1);
        EXPECT_GE(e.Max().y, (960 + 100) * scale - 15 * scale);
        EXPECT_LE(e.size.y, 50 * scale + 1);
        EXPECT_GT(e.size.y, 25 * scale);
    }
    ui.SetScreenSize({1080, 1920});
    label->text = "Hire more staff for the counter today";
    Paint();
    // Height of the wrapped paragraph, taken before wrapping is turned off. The single line that
    // follows must be lower than this and may run past the element's width of 600.
    float oneLine = Extent(draw).size.y;
    label->wrap = false;
    Paint();
    EXPECT_GT(Extent(draw).size.x, 600);
    EXPECT_LT(Extent(draw).size.y, oneLine);
}

TEST_F(UiPainterTest, WorldCanvasesFollowTheCameraAndLieUnderTheScreen) {
    Canvas* pad = scene.CreateNode("PadLabel")->AddComponent<Canvas>();
    pad->mode = CanvasMode::World;
    pad->worldSize = {200, 100};
    pad->GetTransform().SetPosition({0, 0, 10});
    // 200 x 100 units become 2 x 1 metres, which is where the corners at plus or minus 1 and 0.5
    // in the projection below come from.
    pad->GetTransform().SetLocalScale(0.01f); // 100 canvas units to the metre
    auto* price = Element<UiImage>(&pad->GetNode(), {0, 0}, {200, 100});
    price->colour = {0, 0, 1, 1};
    auto* hud = Element<UiImage>(&canvas->GetNode(), {0, 0}, {10, 10});
    hud->colour = {1, 0, 0, 1};

    CameraView camera;
    camera.viewport = {1080, 1920};
    Paint(nullptr); // without a camera only the screen is drawn
    // Both canvases are still listed without a camera, although the world one adds no vertices.
    EXPECT_EQ(painter.LastList().canvases.size(), 2u);
    size_t screenOnly = draw.Vertices().size();

    Paint(&camera);
    // Fatal, because the loop below subtracts these unsigned counts to find how many vertices
    // belong to the label.
    ASSERT_GT(draw.Vertices().size(), screenOnly);
    // The label's corners land where the camera sees them; it is drawn before the screen's.
    glm::vec2 lo(camera.WorldToScreen({-1, -0.5f, 10})), hi(camera.WorldToScreen({1, 0.5f, 10}));
    UiBox label{glm::vec2(1e9f), glm::vec2(0)};
    glm::vec2 lmax(-1e9f);
    // World canvases are painted first, so the label's vertices are the leading ones and the
    // screen's are the remaining tail.
    for (size_t i = 0; i < draw.Vertices().size() - screenOnly; ++i) {
        label.min = glm::min(label.min, draw.Vertices()[i].position);
        lmax = glm::max(lmax, draw.Vertices()[i].position);
    }
    ExpectNearBox({label.min, lmax - label.min}, {lo, hi - lo}, 1.0f, "label");
    // Later vertices cover earlier ones, so the last opaque one shows what lies on top. Edge
    // vertices are skipped because their alpha would spoil the comparison with the packed red.
    const Vertex2D* last = nullptr;
    for (const Vertex2D& v : draw.Vertices())
        if (Solid(v)) last = &v;
    ASSERT_TRUE(last);
    EXPECT_EQ(last->colour, Draw2D::PackColour({1, 0, 0, 1}));

    // Behind the camera: nothing of it.
    camera.rotation = glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0));
    // Half a turn about the vertical axis puts the label behind the view, so the count must fall
    // back exactly to the screen's own.
    Paint(&camera);
    EXPECT_EQ(draw.Vertices().size(), screenOnly);

    // Facing the camera: a label turned away still shows its face, upright.
    camera.rotation = glm::quat(1, 0, 0, 0);
    pad->GetTransform().SetRotation(glm::angleAxis(glm::radians(80.0f), glm::vec3(0, 1, 0)));
    pad->faceCamera = true;
    Paint(&camera);
    EXPECT_GT(draw.Vertices().size(), screenOnly);
}
