#pragma once
#include <optional>

#include "game/bot/auto_player.h"

namespace mq {

class Player;
class Tutorial;

// What the running tutorial stage asks of the player, as somewhere to stand; none while the
// stage waits on something else (a customer walking in, a stage's delay) or wants cash first.
std::optional<BotGoal> TutorialGoal(const Tutorial& tutorial, Player& player);

// What the bot may spend on while it makes money: anything, only upgrade pads and staff rooms
// (the free-time stages wait for a pad), or nothing (saving up for what the stage asks).
enum class Spending { ANYTHING, PADS_ONLY, NOTHING };

// The next useful thing for the business: deliver what is carried, buy the cheapest thing
// affordable, clear dirty seats and cash piles, feed the projector, sell while the counter has
// no staff, pack and ship boxes.
std::optional<BotGoal> BusinessGoal(Player& player, Spending spending);

// What a tutorial stage lets the bot spend on while it makes money for the stage.
Spending SpendingFor(const Tutorial& tutorial);

} // namespace mq
