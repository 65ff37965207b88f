#pragma once
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace mq {

// Short messages the player has to read even with the log off, such as "Progress can't be
// saved: /x is read-only". Posting prints the text once on standard error ("marquee: text");
// a window also shows it on screen for a while. A text posted again while it is known is
// neither printed nor shown twice. Any thread.
void PostNotice(std::string_view text);

struct PlayerNotice {
    std::string text;
    std::chrono::steady_clock::time_point posted;
};
// Every notice posted so far, oldest first.
std::vector<PlayerNotice> PostedNotices();
// Forgets every notice (tests).
void ClearNotices();

} // namespace mq
