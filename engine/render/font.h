#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace mq {

// Where a glyph goes, relative to the pen on the baseline (y up), and where it is in the atlas.
struct GlyphQuad {
    glm::vec2 min{0}, max{0};
    glm::vec2 uvMin{0}, uvMax{0};
};

// A TrueType font rasterised on demand into one grey atlas, at the pixel sizes text is
// drawn at (sizes close together share one rasterisation). The atlas also holds a white
// block so shapes and text can share one texture. Covers Basic Latin and Latin-1; other
// characters show as '?'.
class Font {
public:
    static constexpr int ATLAS_SIZE = 2048;
    static constexpr std::string_view DEFAULT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // Null with a message in `error` when the file is missing or not a font.
    static std::unique_ptr<Font> Load(const std::string& path, std::string& error);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Vertical metrics at a size (the distance from the top of the tallest letters to the
    // bottom of the deepest ones, in pixels).
    float Ascent(float size) const;
    float Descent(float size) const; // negative: below the baseline
    float LineHeight(float size) const;

    // The pen advance for a character and the kerning before the next one.
    float Advance(uint32_t codepoint, float size);
    float Kerning(uint32_t left, uint32_t right, float size) const;
    // The quad for a character; false for a space-like character with nothing to draw.
    bool Glyph(uint32_t codepoint, float size, GlyphQuad& out);

    // The atlas: one byte of coverage per pixel, ATLAS_SIZE square. The version changes
    // whenever pixels change, so a renderer knows to upload it again.
    const std::vector<uint8_t>& AtlasPixels() const;
    uint64_t AtlasVersion() const;
    glm::vec2 WhiteUv() const;

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_Impl;
};

// Decodes one UTF-8 character starting at `i` and moves `i` past it. Broken sequences give
// U+FFFD and move on by one byte, so bad text can never stall a loop.
uint32_t NextCodepoint(std::string_view text, size_t& i);

} // namespace mq
