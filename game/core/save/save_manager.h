#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "game/core/save/save_data.h"
#include "game/core/save/saved_object.h"

namespace mq {

class PrefStore;

// Saves and loads every saved component of a level at once. The components are those found
// under the search roots (the level root and the bootstrap's parent), in ascending queue order;
// the level's document lives in the preference store under GetKey(levelIndex).
//
// A stored document that cannot be read is treated as absent (every component gets its defaults)
// and its text is kept under the level key followed by UNREADABLE_SUFFIX; a record that cannot be
// read gives only its own component the defaults. Both are logged as errors. Records that no
// component claims are kept, with a warning, and written back at each save of that level, so a
// newer game's records survive a run of an older one. Main thread only.
class SaveManager {
public:
    static constexpr std::string_view BASE_SAVE_KEY = "__Level_Save_";
    static constexpr std::string_view UNREADABLE_SUFFIX = ".unreadable";

    explicit SaveManager(PrefStore& store) : m_Store(&store) {}

    // The roots searched, in the order added; a root is listed once. Destroyed roots are skipped.
    void ClearSearchParents() { m_SearchParents.clear(); }
    void AddSearchParent(Node& root);
    const std::vector<Ref<Node>>& SearchParents() const { return m_SearchParents; }

    // The saved components under the roots (inactive ones included, in hierarchy order per root),
    // those with a negative queue dropped, sorted by queue; equal queues keep hierarchy order.
    // A component under two roots is listed twice.
    std::vector<ISavedObject*> GetResults() const;

    // Gives every saved component its record from the level document, or its defaults.
    void LoadAll(int levelIndex);
    // Writes the whole level document and flushes the store, in one transaction. The first
    // component in save order keeps a shared identifier; the others are left out with an error.
    // True when the document reached the disk.
    bool SaveAll(int levelIndex);

    static std::string GetKey(int levelIndex);

private:
    struct Found {
        ISavedObject* saved;
        Ref<Component> component; // notices one destroyed while another was loading
        int queue;
    };
    std::vector<Found> Collect() const;

    PrefStore* m_Store;
    std::vector<Ref<Node>> m_SearchParents;
    SaveData m_Unclaimed; // read by the last LoadAll, for its level
    int m_UnclaimedLevel = -1;
};

} // namespace mq
