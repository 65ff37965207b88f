#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace mq {

class Scene;

// The pace of a run as a player lives it: the game time at which each tutorial stage was done,
// when the tutorial ended, and every purchase (a site built, a pad or staff-room level bought,
// a hire). It watches the level and notes what changed since its last look.
class PacingLog {
public:
    // The window over which the longest wait between purchases is measured.
    static constexpr double FIRST_WINDOW = 30 * 60.0;

    struct Purchase {
        double time = 0;
        std::string what;
        int level = 0;
    };

    // Looks at the level at game time `now`; the first look only takes note of where it stands.
    void Watch(Scene& scene, double now);

    const std::vector<double>& StageTimes() const { return m_StageTimes; }
    double TutorialEnd() const { return m_TutorialEnd; } // below zero until it ends
    const std::vector<Purchase>& Purchases() const { return m_Purchases; }
    // The longest stretch of the first window without a purchase, counted from the start of
    // the run and up to `now` (or the window's end) after the last one.
    double LongestGap(double now) const;

    nlohmann::ordered_json Report(double now) const;
    // "tutorial done at 6:12, 23 purchases, longest wait 1:40 in the first 30 min"
    std::string Summary(double now) const;

private:
    struct Level {
        std::string name;
        int level = 0;
    };
    // Every building and staff-room upgrade with its level, in the level's own order.
    static std::vector<Level> Levels(Scene& scene);

    double m_LastLook = -1;
    int m_Stage = -1;
    std::vector<double> m_StageTimes;
    double m_TutorialEnd = -1;
    std::vector<Level> m_Levels;
    std::vector<Purchase> m_Purchases;
};

} // namespace mq
