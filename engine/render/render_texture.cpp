/*
 * Creates render textures, taking each serial from one counter shared by all calls, so the first
 * gets 1.
 */
#include "engine/render/render_texture.h"

#include <algorithm>

namespace mq {

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height) {
    static uint64_t nextSerial = 0;
    constexpr int MAX_SIZE = 8192;
    return std::shared_ptr<RenderTexture>(
        new RenderTexture(std::clamp(width, 1, MAX_SIZE), std::clamp(height, 1, MAX_SIZE), ++nextSerial));
}

} // namespace mq
