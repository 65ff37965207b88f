/*
 * Keeps a process-wide list of notices behind one mutex, dropping a text that is already listed
 * and handing readers a copy.
 */
#include "engine/ui/player_notice.h"

#include <cstdio>
#include <mutex>

namespace mq {
namespace {
std::mutex g_Lock;
std::vector<PlayerNotice> g_Notices;
} // namespace

void PostNotice(std::string_view text) {
    std::lock_guard lock(g_Lock);
    for (const PlayerNotice& n : g_Notices)
        if (n.text == text) return;
    g_Notices.push_back({std::string(text), std::chrono::steady_clock::now()});
    // Printed under the lock, so lines appear in list order; the precision is needed because a
    // string_view may lack a terminator.
    std::fprintf(stderr, "marquee: %.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
}

std::vector<PlayerNotice> PostedNotices() {
    std::lock_guard lock(g_Lock);
    return g_Notices;
}

void ClearNotices() {
    std::lock_guard lock(g_Lock);
    g_Notices.clear();
}

} // namespace mq
