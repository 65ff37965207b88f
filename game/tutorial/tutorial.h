#pragma once
#include "game/core/save/saved_object.h"
#include "game/core/singleton.h"
#include "game/tutorial/tutorial_save.h"

namespace mq {

// The director of the guided first game: it holds the index of the current stage, which the
// level root reads to open construction sites and upgrade pads, and saves it. The stages
// themselves are not in the game yet; with none to run, a new game's tutorial is complete and
// every gate is open.
class Tutorial : public Singleton<Tutorial>, public SavedObject<TutorialSave> {
    MQ_COMPONENT(Tutorial)
public:
    static constexpr int STAGE_COUNT = 20;

    int Stage() const { return m_Stage; }
    bool IsComplete() const { return m_Stage >= STAGE_COUNT; }

    Event<> onTutorialComplete;
    Event<> TutorialStateLoad; // the tutorial has finished (on completion, or loaded complete)
    Event<> onStageComplete;

    // The last to load: every site, pad and building is in place.
    int Queue() const override { return SaveFileQueue::PostLate; }
    std::string SaveFileIdentifier() const override { return "__Tutorial"; }
    void LoadDefault() override;
    // A stage below 0 or past the end is reported.
    void LoadFromMemory(const TutorialSave& save) override;
    TutorialSave GetSaveFile() override { return {m_Stage}; }

private:
    // Opens what the stage allows and, once complete, switches every site and pad on.
    void ActivateTutorial();

    int m_Stage = 0;
    bool m_Completed = false;
    bool m_Activated = false;
};

} // namespace mq
