#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace mq {

// A picture read back from the window: 8-bit RGB, rows stored top to bottom as in image files.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    bool Empty() const { return width <= 0 || height <= 0; }
    // The pixel at a screen point (pixels from the bottom left, y up), clamped to the picture.
    glm::u8vec3 At(glm::ivec2 screenPixel) const;
};

// What has been drawn so far this frame (before it is presented).
Image ReadPicture(glm::ivec2 size);
bool WritePng(const Image& image, const std::string& path, std::string& error);

} // namespace mq
