#pragma once
#include <algorithm>

#include <glm/glm.hpp>

namespace mq {

// The picture on the display, in pixels. The window keeps it current as it is resized;
// headless runs keep the size they were given at start (1280 × 720 unless told otherwise).
class Screen {
public:
    static int Width() { return s_Width; }
    static int Height() { return s_Height; }
    static glm::vec2 Size() { return {s_Width, s_Height}; }
    static void SetSize(int width, int height) {
        s_Width = std::max(1, width);
        s_Height = std::max(1, height);
    }
    // Pixels per window unit: 2 on a high-density display, else 1.
    static float PixelScale() { return s_PixelScale; }
    static void SetPixelScale(float scale) { s_PixelScale = scale > 0 ? scale : 1.0f; }

private:
    static inline int s_Width = 1280;
    static inline int s_Height = 720;
    static inline float s_PixelScale = 1;
};

} // namespace mq
