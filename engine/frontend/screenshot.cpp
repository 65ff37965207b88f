/*
 * Reads the back buffer into a top-down RGB image, looks up single pixels in it and saves it as a
 * PNG. The picture has to be read after drawing and before the buffers are swapped, because a swap
 * leaves the back buffer's contents undefined.
 */
#include "engine/frontend/screenshot.h"

#include <algorithm>
#include <cstring>

#include <epoxy/gl.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace mq {

glm::u8vec3 Image::At(glm::ivec2 p) const {
    if (Empty()) return glm::u8vec3(0);
    int x = std::clamp(p.x, 0, width - 1);
    // Stored row 0 is the top, so y is mirrored: with height 4, y = 0 reads row 3, while y = 9
    // clamps to 3 and reads row 0.
    int row = height - 1 - std::clamp(p.y, 0, height - 1);
    const uint8_t* px = &rgb[(static_cast<size_t>(row) * width + x) * 3];
    return {px[0], px[1], px[2]};
}

Image ReadPicture(glm::ivec2 size) {
    Image image;
    if (size.x <= 0 || size.y <= 0) return image;
    image.width = size.x;
    image.height = size.y;
    std::vector<uint8_t> rgba(static_cast<size_t>(size.x) * size.y * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL's rows run bottom to top; files run top to bottom.
    image.rgb.resize(static_cast<size_t>(size.x) * size.y * 3);
    for (int y = 0; y < size.y; ++y) {
        const uint8_t* from = &rgba[static_cast<size_t>(y) * size.x * 4];
        uint8_t* to = &image.rgb[static_cast<size_t>(size.y - 1 - y) * size.x * 3];
        for (int x = 0; x < size.x; ++x)
            std::memcpy(to + 3 * x, from + 4 * x, 3);
    }
    return image;
}

bool WritePng(const Image& image, const std::string& path, std::string& error) {
    if (image.Empty()) {
        error = "there is no picture to write (the window has no size)";
        return false;
    }
    // The last argument is the row stride in bytes, width * 3 because rows carry no padding.
    if (!stbi_write_png(path.c_str(), image.width, image.height, 3, image.rgb.data(), image.width * 3)) {
        error = "cannot write the picture to " + path;
        return false;
    }
    return true;
}

} // namespace mq
