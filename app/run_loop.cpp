/*
 * Holds what the windowed and headless runs share: counting steps, noticing stop signals,
 * describing the scene in text, and ending with a save. A headless loop asks StepCount for a
 * length with Next, steps the scene by it, then passes it to Add. After the loop, EndAndSave comes
 * before Summary and WriteReport, because its result goes into the RunStats they print.
 */
#include "app/run_loop.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/platform/platform.h"
#include "engine/store/pref_store.h"
#include "engine/tween/tween_system.h"
#include "game/bot/auto_player.h"
#include "game/core/game_figures.h"

namespace mq {
namespace {
// Jittered steps end within this of the time asked for (summing leaves a little over or under).
constexpr double END_SLACK = 1e-9;

// A handler may safely do little more than write a volatile sig_atomic_t, so it only sets this
// flag and the loops poll it through StopRequested.
volatile std::sig_atomic_t g_Stop = 0;
void OnSignal(int) {
    g_Stop = 1;
}

// Counts the node itself and all its descendants, so a leaf gives 1.
size_t CountNodes(const Node& n) {
    size_t count = 1;
    for (size_t i = 0; i < n.ChildCount(); ++i)
        count += CountNodes(*n.Child(i));
    return count;
}

size_t CountNodes(const Scene& scene) {
    size_t nodes = 0;
    for (size_t i = 0; i < scene.RootCount(); ++i)
        nodes += CountNodes(*scene.Root(i));
    return nodes;
}

std::string EngineFigures(Scene& scene) {
    char text[192];
    std::snprintf(text, sizeof text, "frames %lld, nodes %zu, ticking %zu, routines %zu, tweens %zu",
                  static_cast<long long>(scene.GetClock().frameCount), CountNodes(scene),
                  scene.TickingCount(), scene.Routines().RunningCount(),
                  scene.Service<TweenSystem>().ActiveCount());
    return text;
}
} // namespace

// Keeping steps per second lets Seconds divide a whole count, 7200 / 120, instead of adding up
// 7200 rounded steps.
StepCount::StepCount(double step, double jitter, uint64_t seed)
    : m_Step(step), m_PerSecond(1.0 / step), m_Jitter(jitter), m_Random(seed) {}

// Records nothing, so the step counts only once Add is called; with jitter each call also draws a
// new random factor. Even steps ignore `until`, as Reached rounds to whole steps instead. An
// infinite `until` never cuts a step short.
double StepCount::Next(double until) {
    if (m_Jitter <= 0) return m_Step;
    std::uniform_real_distribution<double> factor(1.0 - m_Jitter, 1.0 + m_Jitter);
    return std::min(m_Step * factor(m_Random), until - m_Sum);
}

void StepCount::Add(double step) {
    ++m_Steps;
    m_Sum += step;
}

double StepCount::Seconds() const {
    return m_Jitter > 0 ? m_Sum : static_cast<double>(m_Steps) / m_PerSecond;
}

bool StepCount::Reached(double seconds) const {
    if (m_Jitter > 0) return m_Sum >= seconds - END_SLACK;
    // At 120 steps a second, 0.02 s is 2.4 steps and ends after 2; 0.001 s rounds to 0 and is
    // raised to 1, so a run makes at least one step.
    return m_Steps >= std::max<int64_t>(1, std::llround(seconds * m_PerSecond));
}

bool StopRequested() {
    return g_Stop != 0;
}

void InstallStopSignals() {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
}

std::string StatusLine(Scene& scene, double gameSeconds, bool engine) {
    char time[32];
    std::snprintf(time, sizeof time, "%.1f s", gameSeconds);
    std::string line = time;
    std::string game = CollectFigures(scene).StatusText();
    if (!game.empty()) line += ": " + game;
    if (engine) line += " (" + EngineFigures(scene) + ")";
    return line;
}

std::string Summary(Scene& scene, const RunStats& stats, bool engine) {
    char head[128];
    std::snprintf(head, sizeof head, "Finished after %.1f game seconds (%s), progress %s", stats.gameSeconds,
                  stats.stopped ? "stopped" : "done", stats.progressSaved ? "saved" : "NOT saved");
    std::string line = head;
    std::string game = CollectFigures(scene).StatusText();
    if (!game.empty()) line += ": " + game;
    if (engine) {
        char real[64];
        std::snprintf(real, sizeof real, ", %.2f s real", stats.realSeconds);
        line += " (" + EngineFigures(scene) + real + ")";
    }
    return line;
}

std::string AutoplaySummary(Scene& scene) {
    const AutoPlayer* bot = scene.FindObjectOfType<AutoPlayer>();
    return bot ? "Autoplay: " + bot->Pacing().Summary(scene.Time()) : std::string();
}

bool EndAndSave(Scene& scene, bool pausedAlready) {
    // Pausing triggers the save, so it has to come before the store is asked about pending
    // changes.
    if (!pausedAlready) scene.SetPaused(true);
    PrefStore* prefs = scene.Service<Platform>().prefs;
    // Saved means there is a database and nothing is still waiting to be written to it; a missing
    // store counts as not saved.
    bool saved = prefs && prefs->HasDatabase() && !prefs->HasPendingChanges();
    if (!saved) std::fprintf(stderr, "marquee: progress was not saved\n");
    return saved;
}

bool WriteReport(const std::string& path, Scene& scene, const RunStats& stats) {
    // The ordered type writes the keys in the order they are set here, not alphabetically.
    nlohmann::ordered_json doc;
    doc["gameTime"] = stats.gameSeconds;
    doc["frames"] = stats.frames;
    doc["realTime"] = stats.realSeconds;
    doc["nodes"] = CountNodes(scene);
    doc["progressSaved"] = stats.progressSaved;
    doc["game"] = CollectFigures(scene).Report();
    std::ofstream out(path);
    // The flush is part of the test because a full disk may only show when the buffered text is
    // written out.
    if (!out || !(out << doc.dump(2) << '\n') || !out.flush()) {
        std::fprintf(stderr, "marquee: --report: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace mq
