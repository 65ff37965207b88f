/*
 * Checks the triangles Draw2D emits and the glyphs Font supplies by reading back the vertex and
 * index lists. SolidArea and Extent reduce those lists to an area and a bounding box, which are
 * compared with plain geometry. Edges fade out over a soft fringe, so expected values either take
 * off half a pixel a side or allow for it. Coordinates grow upwards in y. Text needs SetFont
 * before DrawText, and drawing it fills the font's atlas as new sizes are asked for.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include <glm/gtc/constants.hpp>

#include "engine/render/draw2d.h"
#include "engine/render/font.h"

using namespace mq;

namespace {

constexpr float PI = glm::pi<float>();

// Alpha is the top byte of a packed colour, as PackColour lays it out. Shapes must be drawn in an
// opaque colour to be measured, since a translucent one has no solid vertices at all.
bool Solid(const Vertex2D& v) {
    return (v.colour >> 24) == 255;
}

// The area covered at full strength: triangles whose corners are all solid (the soft
// fringe around them is left out, so shapes measure about half a pixel smaller all round).
float SolidArea(const Draw2D& d) {
    float area = 0;
    const auto& v = d.Vertices();
    const auto& i = d.Indices();
    // Three indices make a triangle. Writing the bound as t + 2 keeps an empty list from wrapping
    // round, as size() - 2 would in unsigned arithmetic.
    for (size_t t = 0; t + 2 < i.size(); t += 3) {
        const Vertex2D &a = v[i[t]], &b = v[i[t + 1]], &c = v[i[t + 2]];
        if (!Solid(a) || !Solid(b) || !Solid(c)) continue;
        glm::vec2 e1 = b.position - a.position, e2 = c.position - a.position;
        // Half the cross product, so edges (4, 0) and (0, 3) give 6. The abs makes winding
        // irrelevant, and triangles that overlap are counted twice.
        area += 0.5f * std::abs(e1.x * e2.y - e1.y * e2.x);
    }
    return area;
}

Rect Extent(const Draw2D& d, bool solidOnly = true) {
    // Starts inside out so that the first vertex counted sets both corners; when none counts, this
    // inside-out box is what the caller gets.
    Rect r{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (const Vertex2D& v : d.Vertices()) {
        if (solidOnly && !Solid(v)) continue;
        r.min = glm::min(r.min, v.position);
        r.max = glm::max(r.max, v.position);
    }
    return r;
}

const glm::vec4 RED(1, 0, 0, 1);

// Returns null after recording a failure, because ASSERT macros cannot be used in a function that
// returns a value. Callers therefore assert the result themselves, and keep it alive while a
// Draw2D uses the raw pointer.
std::unique_ptr<Font> DefaultFont() {
    std::string error;
    auto font = Font::Load(std::string(Font::DEFAULT_PATH), error);
    EXPECT_TRUE(font) << error;
    return font;
}

} // namespace

TEST(RenderDraw2D, RectanglesCoverTheirArea) {
    struct Case {
        const char* name;
        float radius;
        float expected; // area of a 100 x 50 rectangle with the corners cut round
    };
    // A rounded corner of radius r loses r * r * (1 - PI / 4), so four lose (4 - PI) * r * r,
    // about 86 for r = 10. A radius of 400 is cut to half the shorter side, 25, whose square is
    // the 625.
    const Case cases[] = {
        {"sharp", 0, 100 * 50},
        {"rounded", 10, 100 * 50 - (4 - PI) * 100},
        {"radius larger than fits", 400, 100 * 50 - (4 - PI) * 625},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Draw2D d;
        d.FillRect({{10, 20}, {110, 70}}, RED, c.radius);
        // Half a pixel along the 300 pixel perimeter, so 150.
        float fringeLoss = 0.5f * 2 * (100 + 50);
        EXPECT_NEAR(SolidArea(d), c.expected - fringeLoss, 0.01f * c.expected);
        Rect all = Extent(d, false);
        EXPECT_GE(all.min.x, 9.0f);
        EXPECT_LE(all.max.x, 111.0f);
        EXPECT_GE(all.min.y, 19.0f);
        EXPECT_LE(all.max.y, 71.0f);
    }
}

TEST(RenderDraw2D, OutlinesCoverOnlyTheirBorder) {
    Draw2D d;
    d.OutlineRect({{0, 0}, {100, 60}}, 4, RED);
    // The border lies inside the rectangle. The outer 100 x 60 shrinks to 99 x 59 and the 92 x 52
    // hole grows to 93 x 53, leaving 5841 - 4929 = 912.
    float ring = 99 * 59 - 93 * 53; // half a pixel of soft edge on either side
    EXPECT_NEAR(SolidArea(d), ring, 0.01f * ring);
    for (const Vertex2D& v : d.Vertices()) {
        if (!Solid(v)) continue;
        bool onBorder = v.position.x < 5 || v.position.x > 95 || v.position.y < 5 || v.position.y > 55;
        EXPECT_TRUE(onBorder) << v.position.x << "," << v.position.y;
    }
    Draw2D c;
    c.OutlineCircle({50, 50}, 20, 5, RED);
    EXPECT_NEAR(SolidArea(c), PI * (19.5f * 19.5f - 15.5f * 15.5f), 0.02f * PI * 140);
}

TEST(RenderDraw2D, RadialFillsCoverTheirShareFromTheTopClockwise) {
    struct Case {
        float amount;
        bool clockwise;
        float share; // of the whole ring
    };
    // Amounts outside 0..1 are clamped, and NaN counts as 0.
    const Case cases[] = {{0, true, 0},    {0.25f, true, 0.25f}, {0.5f, false, 0.5f},     {1, true, 1},
                          {1.7f, true, 1}, {-1, true, 0},        {std::nanf(""), true, 0}};
    const glm::vec2 c(200, 200);
    Draw2D whole;
    whole.FillRadial(c, 20, 50, 1, RED);
    // Shares are compared with the ring as drawn, not the ideal one, so what the fringe takes from
    // the full ring does not count against them.
    const float full = SolidArea(whole);
    EXPECT_NEAR(full, PI * (50 * 50 - 20 * 20), 0.05f * PI * (2500 - 400));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.amount);
        Draw2D d;
        d.FillRadial(c, 20, 50, k.amount, RED, 0, k.clockwise);
        EXPECT_NEAR(SolidArea(d), k.share * full, 0.02f * full);
    }
    // A quarter from 12 o'clock clockwise is the top-right quarter; anticlockwise the top-left.
    Draw2D cw, ccw;
    cw.FillRadial(c, 0, 50, 0.25f, RED, 0, true);
    ccw.FillRadial(c, 0, 50, 0.25f, RED, 0, false);
    EXPECT_GE(Extent(cw).min.x, c.x - 0.01f);
    EXPECT_GE(Extent(cw).min.y, c.y - 0.01f);
    EXPECT_LE(Extent(ccw).max.x, c.x + 0.01f);
    EXPECT_GE(Extent(ccw).min.y, c.y - 0.01f);
    Draw2D pie;
    pie.FillCircle(c, 30, RED);
    EXPECT_NEAR(SolidArea(pie), PI * 29.5f * 29.5f, 0.02f * PI * 900);
}

TEST(RenderDraw2D, LinearFillsGrowFromTheirStartingSide) {
    struct Case {
        FillDirection direction;
        Rect expected; // solid part of a 0.25 fill, to within the fringe
    };
    const Rect bar{{0, 0}, {200, 40}};
    // A quarter of the 200 x 40 bar is 50 wide or 10 high; BottomToTop begins at the low y because
    // y grows upwards.
    const Case cases[] = {
        {FillDirection::LeftToRight, {{0, 0}, {50, 40}}},
        {FillDirection::RightToLeft, {{150, 0}, {200, 40}}},
        {FillDirection::BottomToTop, {{0, 0}, {200, 10}}},
        {FillDirection::TopToBottom, {{0, 30}, {200, 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        Draw2D d;
        d.FillLinear(bar, 0.25f, RED, c.direction);
        Rect got = Extent(d);
        EXPECT_NEAR(got.min.x, c.expected.min.x, 0.6f);
        EXPECT_NEAR(got.min.y, c.expected.min.y, 0.6f);
        EXPECT_NEAR(got.max.x, c.expected.max.x, 0.6f);
        EXPECT_NEAR(got.max.y, c.expected.max.y, 0.6f);
    }
    // Zero and NaN must add no vertices, not even a fringe, which Extent's solid-only default
    // would hide.
    Draw2D none;
    none.FillLinear(bar, 0, RED);
    none.FillLinear(bar, std::nanf(""), RED);
    EXPECT_TRUE(none.Vertices().empty());
}

TEST(RenderDraw2D, NonsenseShapesDrawNothing) {
    const float nan = std::nanf("");
    // All the calls share one Draw2D, so a single stray vertex or index from any of them fails the
    // checks at the end. Each shape has to be rejected before anything is added.
    Draw2D d;
    d.FillRect({{10, 10}, {5, 20}}, RED);         // inside out
    d.FillRect({{0, 0}, {10, 10}}, {1, 0, 0, 0}); // invisible
    d.FillCircle({nan, 0}, 10, RED);
    d.FillCircle({0, 0}, -3, RED);
    d.OutlineRect({{0, 0}, {10, 10}}, -1, RED);
    d.FillArc({0, 0}, 10, 5, 0, 90, RED); // inner beyond outer
    d.FillArc({0, 0}, 0, 5, 0, nan, RED);
    d.DrawLine({1, 1}, {1, 1}, 3, RED);
    d.FillTriangle({0, 0}, {1, 1}, {2, 2}, RED); // flat
    d.DrawIcon(Icon::Coin, {5, 5}, 0, RED);
    d.DrawText("text", {0, 0}, 12, RED); // no font
    EXPECT_TRUE(d.Vertices().empty());
    EXPECT_TRUE(d.Indices().empty());
}

TEST(RenderDraw2D, ColoursPackAsBytesWithRedLowest) {
    // Half becomes 0.5 * 255 = 127.5, rounded up to 0x80. The next line shows values clamped to
    // 0..1 first, with NaN packed as 0.
    EXPECT_EQ(Draw2D::PackColour({1, 0.5f, 0, 1}), 0xFF0080FFu);
    EXPECT_EQ(Draw2D::PackColour({2, -1, std::nanf(""), 0.5f}), 0x800000FFu);
}

TEST(RenderDraw2D, EveryIconDrawsInsideItsSquare) {
    // New icons are covered without a change here, as long as the enumerators run from 0 without
    // gaps and COUNT stays last.
    for (int i = 0; i < static_cast<int>(Icon::COUNT); ++i) {
        SCOPED_TRACE(i);
        Draw2D d;
        d.DrawIcon(static_cast<Icon>(i), {100, 100}, 64, {1, 0.8f, 0.2f, 1});
        ASSERT_GT(SolidArea(d), 0.1f * 64 * 64) << "too little of an icon";
        Rect all = Extent(d, false);
        EXPECT_GE(all.min.x, 100 - 32 - 1.0f);
        EXPECT_LE(all.max.x, 100 + 32 + 1.0f);
        EXPECT_GE(all.min.y, 100 - 32 - 1.0f);
        EXPECT_LE(all.max.y, 100 + 32 + 1.0f);
    }
}

TEST(RenderDraw2D, TurningAnIconTurnsItClockwise) {
    Draw2D up, right;
    up.DrawIcon(Icon::Arrow, {0, 0}, 100, RED);
    right.DrawIcon(Icon::Arrow, {0, 0}, 100, RED, 90);
    EXPECT_NEAR(Extent(up).max.y, 48, 1.0f); // the tip
    EXPECT_NEAR(Extent(right).max.x, 48, 1.0f);
    // A clockwise quarter turn takes (x, y) to (y, -x), so the shaft's lower end at y = -46 moves
    // to x = -46.
    EXPECT_NEAR(Extent(right).min.x, -46, 1.0f); // the end of the shaft
    EXPECT_NEAR(SolidArea(up), SolidArea(right), 1.0f);
}

TEST(RenderFont, LoadingSaysWhatIsWrong) {
    std::string error;
    EXPECT_FALSE(Font::Load("/no/such/font.ttf", error));
    EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos);
    EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos);

    std::string path = ::testing::TempDir() + "not_a_font.ttf";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Font::Load opens it.
    std::ofstream(path) << "plain words, no glyphs here";
    EXPECT_FALSE(Font::Load(path, error));
    EXPECT_NE(error.find("is not a TrueType font"), std::string::npos) << error;
}

TEST(RenderFont, TextIsMeasuredAndPlacedAsAligned) {
    auto font = DefaultFont();
    ASSERT_TRUE(font);
    Draw2D d;
    d.SetFont(font.get());
    const float size = 24;
    EXPECT_EQ(d.MeasureText("", size).x, 0);
    glm::vec2 ab = d.MeasureText("ab", size), abc = d.MeasureText("abc", size);
    EXPECT_GT(abc.x, ab.x);
    EXPECT_NEAR(ab.y, font->Ascent(size) - font->Descent(size), 1e-3f);
    // The width is that of the widest line, and each further line adds one LineHeight to the
    // height.
    glm::vec2 two = d.MeasureText("abc\nab", size);
    EXPECT_EQ(two.x, abc.x);
    EXPECT_NEAR(two.y, ab.y + font->LineHeight(size), 1e-3f);
    EXPECT_GT(d.MeasureText("abc", 48).x, 1.8f * abc.x); // bigger text is wider

    struct Case {
        HAlign h;
        VAlign v;
        const char* text;
        // where the glyphs must lie relative to the anchor (400, 300)
        bool leftOf, rightOf, above, below;
    };
    const Case cases[] = {
        {HAlign::Left, VAlign::Baseline, "Hello", false, true, true, false},
        {HAlign::Right, VAlign::Baseline, "Hello", true, false, true, false},
        {HAlign::Left, VAlign::Top, "Hello", false, true, false, true},
        {HAlign::Left, VAlign::Bottom, "gyp", false, true, true, false},
        {HAlign::Left, VAlign::Baseline, "gyp", false, true, true, true}, // descenders hang below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Draw2D t;
        t.SetFont(font.get());
        t.DrawText(c.text, {400, 300}, size, RED, c.h, c.v);
        ASSERT_FALSE(t.Vertices().empty());
        Rect r = Extent(t, false);
        // Comparing for equality tests the false flags too: right-aligned text must not reach past
        // 401. The pixel either side of the anchor is slack for soft glyph edges.
        EXPECT_EQ(r.min.x < 399, c.leftOf);
        EXPECT_EQ(r.max.x > 401, c.rightOf);
        EXPECT_EQ(r.max.y > 301, c.above);
        EXPECT_EQ(r.min.y < 299, c.below);
    }
    Draw2D centred;
    centred.SetFont(font.get());
    centred.DrawText("Marquee", {400, 300}, size, RED, HAlign::Centre, VAlign::Middle);
    Rect r = Extent(centred, false);
    EXPECT_NEAR(r.Centre().x, 400, 3);
    EXPECT_NEAR(r.Centre().y, 300, 4);
    for (const Vertex2D& v : centred.Vertices()) {
        EXPECT_GE(v.uv.x, 0.0f);
        EXPECT_LE(v.uv.x, 1.0f);
        EXPECT_GE(v.uv.y, 0.0f);
        EXPECT_LE(v.uv.y, 1.0f);
    }
}

TEST(RenderFont, NewSizesChangeTheAtlasAndAFullAtlasStartsAgain) {
    auto font = DefaultFont();
    ASSERT_TRUE(font);
    Draw2D d;
    d.SetFont(font.get());
    d.DrawText("Aa", {0, 0}, 20, RED);
    // Letters not drawn before must leave the version alone, so a size's glyphs go into the atlas
    // together when it is first used.
    uint64_t v = font->AtlasVersion();
    d.DrawText("Bb", {0, 0}, 20, RED);
    EXPECT_EQ(font->AtlasVersion(), v); // the same size is already there
    d.DrawText("Cc", {0, 0}, 31, RED);
    EXPECT_NE(font->AtlasVersion(), v);
    // Far more sizes than fit: the atlas starts again rather than fail.
    for (float size = 4; size < 400; size += 1.5f)
        d.DrawText("Wide Glyphs @%&", {0, 0}, size, RED);
    GlyphQuad q;
    ASSERT_TRUE(font->Glyph('W', 90, q));
    EXPECT_GT(q.max.x - q.min.x, 40);
    EXPECT_FALSE(font->Glyph(' ', 20, q)); // nothing to draw for a space
    // A space has no quad yet still moves the pen, so a false from Glyph does not mean a width of
    // zero.
    EXPECT_GT(font->Advance(' ', 20), 0);
    // The white block for shapes survives every reset.
    glm::ivec2 white = glm::ivec2(font->WhiteUv() * static_cast<float>(Font::ATLAS_SIZE));
    // The atlas holds one byte per pixel, row by row, hence y * ATLAS_SIZE + x. The UV runs over
    // 0..1, so it was scaled up to pixels first.
    EXPECT_EQ(font->AtlasPixels()[white.y * Font::ATLAS_SIZE + white.x], 255);
}

TEST(RenderFont, Utf8DecodesAndBrokenBytesMoveOn) {
    struct Case {
        const char* bytes;
        std::vector<uint32_t> codepoints;
    };
    // "\xE2\x82\xAC" decodes as 2 * 4096 + 2 * 64 + 0x2C = 0x20AC. A broken sequence gives one
    // 0xFFFD for each bad byte, not one for the whole. The "\x80" and "a" literals are split
    // because a hex escape would take the a as another digit.
    const Case cases[] = {
        {"Az", {'A', 'z'}},
        {"\xC3\xA9", {0xE9}},
        {"\xE2\x82\xAC", {0x20AC}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\xE2\x82", {0xFFFD, 0xFFFD}}, // cut off
        {"\x80"
         "a",
         {0xFFFD, 'a'}},                            // stray continuation byte
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},             // overlong form
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}}, // surrogate half
        {"\xFF", {0xFFFD}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // The length is found by looking for the terminating zero, so no case can contain a zero
        // byte.
        std::string_view text(c.bytes);
        std::vector<uint32_t> got;
        // NextCodepoint moves i on itself; it must use up at least one byte even on broken input,
        // or this loop would never end.
        for (size_t i = 0; i < text.size();)
            got.push_back(NextCodepoint(text, i));
        EXPECT_EQ(got, c.codepoints);
    }
}
