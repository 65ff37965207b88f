#include "game/tutorial/tutorial.h"

#include "engine/core/log.h"
#include "game/core/game.h"

namespace mq {

MQ_REGISTER_COMPONENT(Tutorial);

void Tutorial::LoadDefault() {
    m_Stage = STAGE_COUNT; // no stage to run
    ActivateTutorial();
}

void Tutorial::LoadFromMemory(const TutorialSave& save) {
    if (save.Stage < 0 || save.Stage > STAGE_COUNT)
        Log::Error("Tutorial: saved stage {} is outside 0 to {}", save.Stage, STAGE_COUNT);
    // Until the stages exist nothing can complete one, so a stage short of the end would keep
    // its sites closed for good: every record loads the end.
    m_Stage = STAGE_COUNT;
    ActivateTutorial();
}

void Tutorial::ActivateTutorial() {
    Game* game = Game::Instance();
    if (game) {
        game->ScaleUpgradeObjectsByStages();
        if (!m_Activated) {
            Ref<Game> root = game;
            onStageComplete.Subscribe([root] {
                if (Game* g = root.Get()) g->ScaleUpgradeObjectsByStages();
            });
        }
    }
    m_Activated = true;
    if (!IsComplete() || m_Completed) return;
    TutorialStateLoad();
    m_Completed = true;
    if (game) game->TurnEverything(true);
}

} // namespace mq
