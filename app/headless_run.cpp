#include "app/headless_run.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <thread>

#include "app/run_loop.h"

namespace mq {
namespace {
constexpr double STATUS_EVERY = 10.0; // seconds between status lines
// Behind real time by more than this (a stall, a slow machine), the game gives up catching up.
constexpr double MAX_LAG = 0.25;

using WallClock = std::chrono::steady_clock;

double SecondsSince(WallClock::time_point start) {
    return std::chrono::duration<double>(WallClock::now() - start).count();
}

void PrintStatus(Scene& scene, const StepCount& time, const Options& o) {
    std::printf("%s\n", StatusLine(scene, time.Seconds(), o.log).c_str());
    std::fflush(stdout);
}

// Whether the step that ended at `after` game seconds passed a status time.
bool StatusDue(double before, double after) {
    return std::floor(after / STATUS_EVERY + 1e-9) > std::floor(before / STATUS_EVERY + 1e-9);
}

// As fast as possible, for exactly the steps that make up --seconds.
void RunFor(Scene& scene, StepCount& time, const Options& o) {
    while (!StopRequested() && !time.Reached(*o.seconds)) {
        const double before = time.Seconds(), step = time.Next(*o.seconds);
        scene.StepFrame(static_cast<float>(step));
        time.Add(step);
        if (StatusDue(before, time.Seconds())) PrintStatus(scene, time, o);
    }
}

// At real-time pace until a stop signal.
void RunPaced(Scene& scene, StepCount& time, const Options& o) {
    auto duration = [](double seconds) {
        return std::chrono::duration_cast<WallClock::duration>(std::chrono::duration<double>(seconds));
    };
    const auto statusEvery = duration(STATUS_EVERY), maxLag = duration(MAX_LAG);
    constexpr double FOREVER = std::numeric_limits<double>::infinity();
    WallClock::time_point next = WallClock::now(); // when the next step is due
    WallClock::time_point nextStatus = next + statusEvery;
    while (!StopRequested()) {
        WallClock::time_point now = WallClock::now();
        // After a stall the game carries on from now rather than racing to catch up.
        if (now - next > maxLag) next = now;
        while (next <= now && !StopRequested()) {
            const double step = time.Next(FOREVER);
            scene.StepFrame(static_cast<float>(step));
            time.Add(step);
            next += duration(step);
        }
        if (now >= nextStatus) {
            PrintStatus(scene, time, o);
            nextStatus = now + statusEvery;
        }
        std::this_thread::sleep_until(next);
    }
}
} // namespace

int RunHeadless(Scene& scene, const Options& o) {
    WallClock::time_point start = WallClock::now();
    StepCount time(o.dt, o.dtJitter, o.seed);
    if (o.seconds)
        RunFor(scene, time, o);
    else
        RunPaced(scene, time, o);
    RunStats stats;
    stats.progressSaved = EndAndSave(scene);
    stats.gameSeconds = time.Seconds();
    stats.frames = time.Steps();
    stats.realSeconds = SecondsSince(start);
    stats.stopped = StopRequested();
    std::printf("%s\n", Summary(scene, stats, o.log).c_str());
    if (std::string bot = AutoplaySummary(scene); !bot.empty()) std::printf("%s\n", bot.c_str());
    if (!o.report.empty() && !WriteReport(o.report, scene, stats)) return 1;
    return stats.progressSaved ? 0 : 1;
}

} // namespace mq
