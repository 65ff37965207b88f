#pragma once
#include <chrono>

#include <glm/glm.hpp>

namespace mq {

class Draw2D;

// Draws the player notices (PostNotice) as banners across the top of the window, newest at
// the top, each for SHOW_SECONDS from when it was posted or the window first showed it.
class NoticeBanner {
public:
    static constexpr double SHOW_SECONDS = 12;

    explicit NoticeBanner(std::chrono::steady_clock::time_point opened) : m_Opened(opened) {}
    void Draw(Draw2D& draw, glm::ivec2 pixels, std::chrono::steady_clock::time_point now) const;

private:
    std::chrono::steady_clock::time_point m_Opened;
};

} // namespace mq
