#pragma once
#include <string>

#include "app/options.h"
#include "engine/scene/scene.h"

namespace mq {

// Counts what a status line and the summary show.
struct RunStats {
    double gameSeconds = 0;
    long long frames = 0;
    double realSeconds = 0;
};

std::string StatusLine(Scene& scene);
// Writes the --report document; false (with a message) when the file cannot be written.
bool WriteReport(const std::string& path, Scene& scene, const RunStats& stats);

// Set by SIGINT/SIGTERM: the run pauses (saving) and ends.
bool StopRequested();
void InstallStopSignals();

} // namespace mq
