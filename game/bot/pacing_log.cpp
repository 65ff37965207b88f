/*
 * Turns repeated looks at the running game into a record of when things happened. Watch compares
 * the tutorial stage and the building and staff-room levels with what the previous look stored,
 * and dates each rise with the time it is given. LongestGap works on the purchases gathered this
 * way, and Report and Summary both include its result. Watch has to be called throughout the run,
 * with a `now` that does not go backwards, since nothing else fills the log.
 */
#include "game/bot/pacing_log.h"

#include <algorithm>
#include <cstdio>

#include "engine/scene/scene.h"
#include "game/buildings/building.h"
#include "game/buildings/rooms/boss_room.h"
#include "game/buildings/rooms/hr_room.h"
#include "game/core/tutorial_progress.h"

namespace mq {
namespace {
constexpr double LOOK_EVERY = 0.25; // game seconds between looks

// Whole seconds, cut off rather than rounded: 372.9 becomes 6:12. There is no hour part, so 3700
// gives 61:40, and a negative time shows as 0:00.
std::string MinutesText(double seconds) {
    char text[32];
    const int whole = static_cast<int>(std::max(0.0, seconds));
    std::snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
    return text;
}
} // namespace

// Watch pairs entries by position, so their order must stay the same from look to look; a room the
// scene lacks adds no entries.
std::vector<PacingLog::Level> PacingLog::Levels(Scene& scene) {
    std::vector<Level> levels;
    std::vector<Building*> buildings;
    scene.FindObjectsOfType(buildings);
    for (const Building* b : buildings)
        levels.push_back({b->GetNode().Name(), b->Level()});
    if (const BossRoom* boss = scene.FindObjectOfType<BossRoom>()) {
        levels.push_back({"Boss room: speed", boss->PlayerSpeed.level});
        levels.push_back({"Boss room: capacity", boss->PlayerCapacity.level});
        levels.push_back({"Boss room: income", boss->PlayerIncome.level});
    }
    if (const HRRoom* hr = scene.FindObjectOfType<HRRoom>()) {
        levels.push_back({"Hiring room: hire", hr->AIPrice.level});
        levels.push_back({"Hiring room: worker speed", hr->AISpeed.level});
        levels.push_back({"Hiring room: worker capacity", hr->AICapacity.level});
    }
    return levels;
}

void PacingLog::Watch(Scene& scene, double now) {
    if (m_LastLook >= 0 && now - m_LastLook < LOOK_EVERY) return;
    const bool first = m_LastLook < 0;
    m_LastLook = now;

    if (const TutorialProgress* tutorial = scene.FindObjectOfType<TutorialProgress>()) {
        const int stage = tutorial->Stage();
        if (first) {
            m_Stage = stage;
            m_StageTimes.assign(static_cast<size_t>(std::max(0, stage)), -1.0); // done before the run
        }
        // Stages passed since the last look each get this look's time, which keeps the index in
        // m_StageTimes equal to the stage number: going from stage 3 to 5 fills entries 3 and 4.
        for (; m_Stage < stage; ++m_Stage)
            m_StageTimes.push_back(now);
        // Zero marks a tutorial already finished at the first look.
        if (tutorial->IsComplete() && m_TutorialEnd < 0) m_TutorialEnd = first ? 0 : now;
    }

    std::vector<Level> levels = Levels(scene);
    // A level that has changed its buildings (a reload) is taken as it stands.
    const bool same = levels.size() == m_Levels.size();
    // A jump from level 1 to 3 is logged as two purchases, levels 2 and 3, at the same time; a
    // level that fell adds nothing.
    for (size_t i = 0; same && !first && i < levels.size(); ++i)
        for (int l = m_Levels[i].level + 1; l <= levels[i].level; ++l)
            m_Purchases.push_back({now, levels[i].name, l});
    m_Levels = std::move(levels);
}

double PacingLog::LongestGap(double now) const {
    const double end = std::min(now, FIRST_WINDOW);
    double longest = 0, last = 0;
    // Relies on the purchases being in time order. With purchases at 60 and 200 and `now` at 500,
    // the gaps are 60, 140 and a closing 300, so 300 is returned.
    for (const Purchase& p : m_Purchases) {
        if (p.time > end) break;
        longest = std::max(longest, p.time - last);
        last = p.time;
    }
    return std::max(longest, end - last);
}

nlohmann::ordered_json PacingLog::Report(double now) const {
    nlohmann::ordered_json doc;
    nlohmann::ordered_json stages = nlohmann::ordered_json::array();
    // The -1 of a stage done before the run becomes null, so it cannot be read as a time.
    for (double t : m_StageTimes)
        stages.push_back(t < 0 ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(t));
    doc["stageTimes"] = stages;
    doc["tutorialEnd"] =
        m_TutorialEnd < 0 ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(m_TutorialEnd);
    nlohmann::ordered_json bought = nlohmann::ordered_json::array();
    for (const Purchase& p : m_Purchases)
        bought.push_back({{"time", p.time}, {"what", p.what}, {"level", p.level}});
    doc["purchases"] = bought;
    doc["longestGapFirst30Min"] = LongestGap(now);
    return doc;
}

std::string PacingLog::Summary(double now) const {
    std::string text = m_TutorialEnd < 0 ? "tutorial at stage " + std::to_string(m_Stage) + " of 20"
                                         : "tutorial done at " + MinutesText(m_TutorialEnd);
    text += ", " + std::to_string(m_Purchases.size()) + " purchases, longest wait " +
            MinutesText(LongestGap(now)) + " in the first " + MinutesText(std::min(now, FIRST_WINDOW));
    return text;
}

} // namespace mq
