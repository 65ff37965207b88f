/*
 * Stacks the posted notices downwards from the top edge, walking the list backwards and giving
 * each one still within its time a box with centred text.
 */
#include "app/notice_banner.h"

#include <algorithm>

#include "engine/render/draw2d.h"
#include "engine/ui/player_notice.h"

namespace mq {

void NoticeBanner::Draw(Draw2D& draw, glm::ivec2 pixels, std::chrono::steady_clock::time_point now) const {
    // A 720 pixel high window gives 24 pixel text; below 480 the size stays at 16.
    const float size = std::max(16.0f, pixels.y / 30.0f);
    const float pad = size * 0.5f;
    float top = pixels.y - pad;
    std::vector<PlayerNotice> notices = PostedNotices();
    for (auto it = notices.rbegin(); it != notices.rend(); ++it) {
        // Counting from the later of the two times gives a notice posted before the window opened
        // its full time.
        double shown = std::chrono::duration<double>(now - std::max(it->posted, m_Opened)).count();
        // Skipping leaves top alone, so an expired notice leaves no gap.
        if (shown > SHOW_SECONDS) continue;
        // The last second fades out.
        float alpha = static_cast<float>(std::clamp(SHOW_SECONDS - shown, 0.0, 1.0));
        glm::vec2 text = draw.MeasureText(it->text, size);
        float width = std::min(text.x + 2 * pad, pixels.x - 2 * pad);
        Rect box{{(pixels.x - width) * 0.5f, top - size - pad}, {(pixels.x + width) * 0.5f, top}};
        draw.FillRect(box, {0.55f, 0.1f, 0.08f, 0.9f * alpha}, pad * 0.5f);
        draw.DrawText(it->text, box.Centre(), size, {1, 1, 1, alpha}, HAlign::Centre, VAlign::Middle);
        top = box.min.y - pad * 0.5f;
    }
}

} // namespace mq
