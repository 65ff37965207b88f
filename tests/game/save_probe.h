/*
 * Gives tests a saved component with a comparable record as its state, whose save callbacks append
 * "identifier:event" entries to a journal, so a test can check both what was restored and in which
 * order things ran.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "game/core/save/saved_object.h"

namespace mq::test {

struct ProbeSave {
    int Count = 0;
    std::string Name;
    uint64_t Amount = 0;
    bool operator==(const ProbeSave&) const = default;
};
MQ_SAVE_RECORD(ProbeSave, Count, Name, Amount)

// A saved component that notes in a journal what the save system does to it.
class SaveProbe : public Component, public SavedObject<ProbeSave> {
    MQ_COMPONENT(SaveProbe)
public:
    std::string identifier = "Probe";
    int queue = SaveFileQueue::Run;
    ProbeSave state;
    // Not owned: the vector must outlive the probe's callbacks. Probes sharing one vector
    // interleave their entries in call order, and null turns noting off.
    std::vector<std::string>* journal = nullptr;

    int Queue() const override { return queue; }
    std::string SaveFileIdentifier() const override { return identifier; }
    void LoadDefault() override {
        state = ProbeSave{};
        state.Name = "fresh";
        Note("default");
    }
    void LoadFromMemory(const ProbeSave& save) override {
        state = save;
        Note("load");
    }
    ProbeSave GetSaveFile() override {
        Note("save");
        return state;
    }

private:
    void Note(const char* what) {
        if (journal) journal->push_back(identifier + ":" + what);
    }
};

} // namespace mq::test
