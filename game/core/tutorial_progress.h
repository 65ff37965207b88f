#pragma once
#include "engine/scene/event.h"
#include "game/core/singleton.h"

namespace mq {

// How far the guided first game has got: the index of the stage being played, which the level
// root reads to show construction sites and upgrade pads and the truck dock reads to size the
// first loads. The tutorial director, high above the stations it guides the player through,
// is the only one that moves it on.
class TutorialProgress : public Singleton<TutorialProgress> {
public:
    static constexpr int STAGE_COUNT = 20;

    // The stage being played; STAGE_COUNT once the tutorial is over.
    int Stage() const { return m_Stage; }
    bool IsComplete() const { return m_Stage >= STAGE_COUNT; }

    Event<> onTutorialComplete;
    Event<> TutorialStateLoad; // the tutorial has finished (on completion, or loaded complete)
    Event<> onStageComplete;   // after every stage, once the index has moved on

protected:
    int m_Stage = 0;
};

// The stage of the scene's tutorial; a level without one plays as if it were over.
inline int CurrentTutorialStage() {
    const TutorialProgress* progress = TutorialProgress::Instance();
    return progress ? progress->Stage() : TutorialProgress::STAGE_COUNT;
}

} // namespace mq
