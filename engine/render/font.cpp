/*
 * Rasterises a TrueType font into one single-channel atlas, a whole character set at a time and
 * only when a size is first used. Advance and Glyph go through Char, which has SizeFor find or
 * bake a nearby size and then scales its numbers to the size asked for; line metrics and kerning
 * come straight from the font's own units. Changes to the atlas raise its version. NextCodepoint
 * stands apart and decodes the UTF-8 text whose characters are looked up here.
 */
#include "engine/render/font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include <stb_rect_pack.h>
#include <stb_truetype.h>

namespace mq {
namespace {

struct CharRange {
    uint32_t first;
    int count;
};
constexpr CharRange RANGES[] = {{32, 95}, {160, 96}, {0x2026, 1}}; // Basic Latin, Latin-1, "…"
constexpr int RANGE_COUNT = static_cast<int>(std::size(RANGES));
constexpr uint32_t FALLBACK = '?';
constexpr int WHITE_ROWS = 4; // the top rows of the atlas are solid white, for shapes
constexpr int MAX_BAKED_SIZE = 96;

// Text drawn at sizes close together shares one rasterisation, scaled.
int BakedSizeFor(float size) {
    // Small sizes round up to a whole pixel, 17.2 to 18; larger ones go to the nearest multiple of
    // 8, 45 to 48; everything from 92 up uses 96.
    float s = std::clamp(size, 4.0f, 4096.0f);
    if (s <= 32) return static_cast<int>(std::ceil(s));
    return std::min(MAX_BAKED_SIZE, static_cast<int>(std::lround(s / 8)) * 8);
}

} // namespace

struct Font::Impl {
    // info points into these bytes, so they must stay in place and unchanged as long as it is
    // used.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float unitsAscent = 0, unitsDescent = 0, unitsLineGap = 0;

    std::vector<uint8_t> atlas = std::vector<uint8_t>(size_t(ATLAS_SIZE) * ATLAS_SIZE, 0);
    stbtt_pack_context pack{};
    uint64_t version = 1;

    struct Baked {
        int size;
        std::vector<stbtt_packedchar> chars[RANGE_COUNT];
    };
    std::vector<Baked> baked;

    ~Impl() { stbtt_PackEnd(&pack); }

    // Pass first as true only when no packing has begun yet, as there is then none to end.
    // Clearing baked makes references handed out by SizeFor invalid.
    void ResetAtlas(bool first) {
        if (!first) stbtt_PackEnd(&pack);
        std::fill(atlas.begin(), atlas.end(), 0);
        std::fill(atlas.begin(), atlas.begin() + size_t(ATLAS_SIZE) * WHITE_ROWS, 255);
        stbtt_PackBegin(&pack, atlas.data() + size_t(ATLAS_SIZE) * WHITE_ROWS, ATLAS_SIZE,
                        ATLAS_SIZE - WHITE_ROWS, ATLAS_SIZE, 1, nullptr);
        baked.clear();
        ++version;
    }

    bool TryBake(int size) {
        Baked b{size, {}};
        stbtt_pack_range ranges[RANGE_COUNT];
        for (int r = 0; r < RANGE_COUNT; ++r) {
            b.chars[r].resize(RANGES[r].count);
            ranges[r] = {};
            ranges[r].font_size = static_cast<float>(size);
            ranges[r].first_unicode_codepoint_in_range = static_cast<int>(RANGES[r].first);
            ranges[r].num_chars = RANGES[r].count;
            ranges[r].chardata_for_range = b.chars[r].data();
        }
        // Small text gets sharper horizontal placement from a wider rasterisation.
        unsigned over = size <= 24 ? 2 : 1;
        stbtt_PackSetOversampling(&pack, over, 1);
        bool ok = stbtt_PackFontRanges(&pack, data.data(), 0, ranges, RANGE_COUNT) != 0;
        // Raised even on failure, as some glyphs may already have been drawn into the atlas.
        ++version;
        if (ok) baked.push_back(std::move(b));
        return ok;
    }

    // The returned reference holds until the next bake, which may move or clear the list.
    const Baked& SizeFor(float size) {
        int want = BakedSizeFor(size);
        for (const Baked& b : baked)
            if (b.size == want) return b;
        if (!TryBake(want)) {
            // The atlas is full: start it again with only this size. Text drawn earlier in the
            // same frame may show the old atlas for one frame.
            ResetAtlas(false);
            TryBake(want);
        }
        return baked.back();
    }

    static bool Locate(uint32_t cp, int& range, int& index) {
        for (int r = 0; r < RANGE_COUNT; ++r) {
            if (cp >= RANGES[r].first && cp < RANGES[r].first + static_cast<uint32_t>(RANGES[r].count)) {
                range = r;
                index = static_cast<int>(cp - RANGES[r].first);
                return true;
            }
        }
        return false;
    }

    const stbtt_packedchar& Char(uint32_t cp, float size, float& scale) {
        const Baked& b = SizeFor(size);
        // Text of size 45 uses the 48 pixel glyphs at 45 / 48 = 0.9375.
        scale = size / static_cast<float>(b.size);
        int range = 0, index = 0;
        // '?' lies in the first range, so the second lookup succeeds.
        if (!Locate(cp, range, index)) Locate(FALLBACK, range, index);
        return b.chars[range][index];
    }

    float Scale(float size) const { return stbtt_ScaleForPixelHeight(&info, size); }
};

Font::Font(std::unique_ptr<Impl> impl) : m_Impl(std::move(impl)) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "font file " + path + " not found (it comes with the fonts-dejavu-core package)";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // The offset lookup reads the file's header with no length to check against, so shorter data
    // is turned away first.
    int offset = impl->data.size() >= 12 ? stbtt_GetFontOffsetForIndex(impl->data.data(), 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset)) {
        error = "font file " + path + " is not a TrueType font";
        return nullptr;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl->info, &ascent, &descent, &gap);
    impl->unitsAscent = static_cast<float>(ascent);
    impl->unitsDescent = static_cast<float>(descent);
    impl->unitsLineGap = static_cast<float>(gap);
    impl->ResetAtlas(true);
    return std::unique_ptr<Font>(new Font(std::move(impl)));
}

float Font::Ascent(float size) const {
    return m_Impl->unitsAscent * m_Impl->Scale(size);
}
float Font::Descent(float size) const {
    return m_Impl->unitsDescent * m_Impl->Scale(size);
}
float Font::LineHeight(float size) const {
    return (m_Impl->unitsAscent - m_Impl->unitsDescent + m_Impl->unitsLineGap) * m_Impl->Scale(size);
}

float Font::Advance(uint32_t codepoint, float size) {
    float scale = 1;
    const stbtt_packedchar& c = m_Impl->Char(codepoint, size, scale);
    return c.xadvance * scale;
}

float Font::Kerning(uint32_t left, uint32_t right, float size) const {
    int units = stbtt_GetCodepointKernAdvance(&m_Impl->info, static_cast<int>(left), static_cast<int>(right));
    return static_cast<float>(units) * m_Impl->Scale(size);
}

bool Font::Glyph(uint32_t codepoint, float size, GlyphQuad& out) {
    float scale = 1;
    const stbtt_packedchar& c = m_Impl->Char(codepoint, size, scale);
    if (c.x1 <= c.x0 || c.y1 <= c.y0) return false;
    const float inv = 1.0f / ATLAS_SIZE;
    // The packer works below the white rows and measures y downwards.
    out.min = glm::vec2(c.xoff, -c.yoff2) * scale;
    out.max = glm::vec2(c.xoff2, -c.yoff) * scale;
    out.uvMin = glm::vec2(c.x0, c.y1 + WHITE_ROWS) * inv;
    out.uvMax = glm::vec2(c.x1, c.y0 + WHITE_ROWS) * inv;
    return true;
}

const std::vector<uint8_t>& Font::AtlasPixels() const {
    return m_Impl->atlas;
}
uint64_t Font::AtlasVersion() const {
    return m_Impl->version;
}
glm::vec2 Font::WhiteUv() const {
    // Two pixels in from the corner, the middle of the four white rows, so that smoothed sampling
    // does not reach a glyph.
    return glm::vec2(WHITE_ROWS * 0.5f) / static_cast<float>(ATLAS_SIZE);
}

// Needs i < text.size(). It moves i on by at least one byte, so loops over broken text still end;
// a bad sequence skips just its first byte and decoding resumes at the next.
uint32_t NextCodepoint(std::string_view text, size_t& i) {
    constexpr uint32_t BAD = 0xFFFD;
    auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    uint8_t b0 = byte(i);
    int extra = b0 < 0x80 ? 0 : (b0 >> 5) == 0x6 ? 1 : (b0 >> 4) == 0xE ? 2 : (b0 >> 3) == 0x1E ? 3 : -1;
    if (extra == 0) {
        ++i;
        return b0;
    }
    if (extra < 0 || i + extra >= text.size()) { // a stray or cut-off sequence
        ++i;
        return BAD;
    }
    // The mask keeps the payload bits of the first byte. For the bytes E2 80 A6, extra is 2 and
    // the mask 0x0F, giving 2, then 0x80, then 0x2026.
    uint32_t cp = b0 & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        uint8_t b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return BAD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // The smallest value each length may carry. C0 80 decodes to 0, which is under 0x80, so it is
    // refused as overlong.
    static constexpr uint32_t MIN[] = {0, 0x80, 0x800, 0x10000};
    if (cp < MIN[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return BAD;
    }
    i += 1 + extra;
    return cp;
}

} // namespace mq
