#pragma once
#include <optional>

#include "game/bot/auto_player.h"

namespace mq {

class Player;
class Tutorial;

// What the running tutorial stage asks of the player, as somewhere to stand; none while the
// stage waits on something else (a customer walking in, a stage's delay) or wants cash first.
std::optional<BotGoal> TutorialGoal(const Tutorial& tutorial, Player& player);

// The next useful thing for the business: deliver what is carried, buy the cheapest thing
// affordable (only upgrade pads and staff rooms with `padsOnly`), clear dirty seats and cash
// piles, feed the projector, sell while the counter has no staff, pack and ship boxes.
std::optional<BotGoal> BusinessGoal(Player& player, bool padsOnly);

} // namespace mq
