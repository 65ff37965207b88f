#pragma once
#include <cstdint>
#include <string>

#include "app/options.h"
#include "engine/scene/scene.h"

namespace mq {

// Game time counted in whole fixed steps, so 7,200 steps of 1/120 s are exactly 60 s.
class StepCount {
public:
    explicit StepCount(double step) : m_PerSecond(1.0 / step) {}
    void Add() { ++m_Steps; }
    int64_t Steps() const { return m_Steps; }
    double Seconds() const { return static_cast<double>(m_Steps) / m_PerSecond; }
    // The whole steps nearest to `seconds`, at least one.
    int64_t StepsIn(double seconds) const;

private:
    double m_PerSecond;
    int64_t m_Steps = 0;
};

// What the summary and the report tell about a run.
struct RunStats {
    double gameSeconds = 0;
    long long frames = 0;
    double realSeconds = 0;
    bool stopped = false;       // a stop signal or the window ended it, not --seconds
    bool progressSaved = false; // the last save reached the disk
};

// "10.0 s: cash 50, workers 0"; with the engine's figures after it when `engine` (--log).
std::string StatusLine(Scene& scene, double gameSeconds, bool engine);
// The last line of a run.
std::string Summary(Scene& scene, const RunStats& stats, bool engine);
// "Autoplay: tutorial done at 6:12, ..." when the bot played; empty otherwise.
std::string AutoplaySummary(Scene& scene);
// Pauses the scene as the application does when it ends (unless it is paused already), which
// saves, and tells whether the save reached the disk; says so on standard error when it did not.
bool EndAndSave(Scene& scene, bool pausedAlready = false);
// Writes the --report document; false (with a message) when the file cannot be written.
bool WriteReport(const std::string& path, Scene& scene, const RunStats& stats);

// Set by SIGINT/SIGTERM: the run pauses (saving) and ends.
bool StopRequested();
void InstallStopSignals();

} // namespace mq
