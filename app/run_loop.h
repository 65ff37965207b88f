#pragma once
#include <cstdint>
#include <random>
#include <string>

#include "app/options.h"
#include "engine/scene/scene.h"

namespace mq {

// The steps of a headless run and the game time they add up to. Even steps are counted whole,
// so 7,200 steps of 1/120 s are exactly 60 s. With a jitter each step lasts the step times a
// random factor from 1 - jitter to 1 + jitter, drawn from `seed`, as the frames of a loaded
// machine come; the steps are then summed.
class StepCount {
public:
    explicit StepCount(double step, double jitter = 0, uint64_t seed = 1);
    // The length of the next step, cut short so that the steps end at `until` game seconds.
    double Next(double until);
    void Add(double step);
    int64_t Steps() const { return m_Steps; }
    double Seconds() const;
    // Whether the steps so far make up `seconds` (the nearest whole even steps, at least one).
    bool Reached(double seconds) const;

private:
    double m_Step, m_PerSecond, m_Jitter;
    std::mt19937_64 m_Random;
    int64_t m_Steps = 0;
    double m_Sum = 0; // the jittered steps' lengths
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
