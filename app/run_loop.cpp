#include "app/run_loop.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/tween/tween_system.h"

namespace mq {
namespace {
volatile std::sig_atomic_t g_Stop = 0;
void OnSignal(int) {
    g_Stop = 1;
}

size_t CountNodes(const Node& n) {
    size_t count = 1;
    for (size_t i = 0; i < n.ChildCount(); ++i)
        count += CountNodes(*n.Child(i));
    return count;
}
} // namespace

bool StopRequested() {
    return g_Stop != 0;
}

void InstallStopSignals() {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
}

std::string StatusLine(Scene& scene) {
    size_t nodes = 0;
    for (size_t i = 0; i < scene.RootCount(); ++i)
        nodes += CountNodes(*scene.Root(i));
    char line[256];
    std::snprintf(line, sizeof line, "t=%.1fs frames=%lld nodes=%zu ticking=%zu routines=%zu tweens=%zu",
                  scene.Time(), static_cast<long long>(scene.GetClock().frameCount), nodes,
                  scene.TickingCount(), scene.Routines().RunningCount(),
                  scene.Service<TweenSystem>().ActiveCount());
    return line;
}

bool WriteReport(const std::string& path, Scene& scene, const RunStats& stats) {
    nlohmann::ordered_json doc;
    doc["gameTime"] = stats.gameSeconds;
    doc["frames"] = stats.frames;
    doc["realTime"] = stats.realSeconds;
    size_t nodes = 0;
    for (size_t i = 0; i < scene.RootCount(); ++i)
        nodes += CountNodes(*scene.Root(i));
    doc["nodes"] = nodes;
    std::ofstream out(path);
    if (!out || !(out << doc.dump(2) << '\n')) {
        std::fprintf(stderr, "marquee: cannot write the report to %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace mq
