// The bot's pacing among the game's figures.
#include "engine/scene/scene.h"
#include "game/bot/auto_player.h"
#include "game/core/game_figures.h"

namespace mq {
namespace {
void BotFigures(Scene& scene, GameFigures& figures) {
    if (const AutoPlayer* bot = scene.FindObjectOfType<AutoPlayer>())
        figures.Detail("pacing", bot->Pacing().Report(scene.Time()));
}
const FigureSourceRegistration BOT_FIGURES{700, BotFigures};
} // namespace
} // namespace mq
