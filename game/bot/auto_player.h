#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/keys.h"
#include "engine/scene/component.h"
#include "game/bot/pacing_log.h"

namespace mq {

struct UpgradeInfo;
class UpgradeWindow;

// Somewhere the bot wants to stand, and what it does there.
struct BotGoal {
    std::string what;
    glm::vec3 at{0};
    std::function<bool()> inside; // the player stands in the zone
    std::function<bool()> stay;   // worth standing there on (read once the player has settled)
    float most = 8;               // the longest stay, game seconds
    // A staff-room purchase: once the room's window is open, the button selling this upgrade is
    // pressed through the window's keyboard focus.
    UpgradeWindow* window = nullptr;
    const UpgradeInfo* upgrade = nullptr;
};

// A bot that plays the cinema as a person would, only through the input a person has: it
// holds the on-screen stick toward where it wants to go and presses staff-room buttons with
// the keyboard. It reads the screen's state (the tutorial's arrow, piles, prices, the
// balance) to choose where to go: through the tutorial it does what each stage asks; after
// it, it keeps the projector fed, sells while the counter has no staff, clears cash piles and
// dirty seats, ships boxes, and buys the cheapest thing it can afford. It also keeps the
// run's pacing.
class AutoPlayer : public Component {
    MQ_COMPONENT(AutoPlayer)
public:
    static void Describe(Fields<AutoPlayer>&) {}

    const PacingLog& Pacing() const { return m_Pacing; }
    // What the bot is about, for a status line: "walking: camera pile" or "idle".
    std::string Doing() const;

    void OnTick(float dt) override;
    void OnDisable() override;

private:
    std::optional<BotGoal> Plan();
    void Walk(double now);
    void Release();
    // One key press spread over two frames: down now, up on the next.
    void Press(Key key);
    void UseWindow(const BotGoal& goal);
    glm::vec2 StickPress() const;

    PacingLog m_Pacing;
    std::optional<BotGoal> m_Goal;
    double m_GoalSince = 0;
    double m_InsideSince = -1;
    bool m_Held = false;
    std::optional<Key> m_KeyDown;
    std::vector<glm::vec3> m_Corners;
    size_t m_Next = 0;
    double m_PathAt = -1;
    glm::vec3 m_ProgressAt{0};
    double m_ProgressSince = 0;
};

} // namespace mq
