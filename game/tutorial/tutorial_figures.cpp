// The tutorial's stage among the game's figures.
#include <algorithm>

#include "engine/scene/scene.h"
#include "game/core/game_figures.h"
#include "game/core/tutorial_progress.h"

namespace mq {
namespace {
void TutorialFigures(Scene& scene, GameFigures& figures) {
    if (const TutorialProgress* tutorial = scene.FindObjectOfType<TutorialProgress>())
        figures.Count("stage", "tutorial stage", static_cast<uint64_t>(std::max(0, tutorial->Stage())));
}
const FigureSourceRegistration TUTORIAL_FIGURES{200, TutorialFigures};
} // namespace
} // namespace mq
