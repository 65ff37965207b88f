/*
 * Moves component state between the scene and one stored text per level. Loading and saving both
 * start from Collect, which takes a fresh, queue-ordered snapshot of the components under the
 * search roots, so roots must be added before either runs. LoadAll parses the stored text and
 * hands each component its record or its defaults; SaveAll gathers the records into a new
 * document, stores it and flushes.
 */
#include "game/core/save/save_manager.h"

#include <algorithm>
#include <optional>

#include "engine/core/log.h"
#include "engine/store/pref_store.h"
#include "engine/ui/player_notice.h"
#include "game/core/save/save_data.h"

namespace mq {

void SaveManager::AddSearchParent(Node& root) {
    // A root listed twice would have its components collected twice: loaded twice, and reported as
    // duplicate identifiers on saving.
    for (const Ref<Node>& known : m_SearchParents)
        if (known == &root) return;
    m_SearchParents.emplace_back(&root);
}

std::vector<SaveManager::Found> SaveManager::Collect() const {
    std::vector<ISavedObject*> saved;
    for (const Ref<Node>& root : m_SearchParents)
        if (Node* node = root.Get()) node->GetComponentsInChildren(saved, true);
    std::vector<Found> found;
    found.reserve(saved.size());
    for (ISavedObject* s : saved) {
        // The queue is read once and kept in Found, so sorting compares fixed values instead of
        // calling back into components.
        int queue = s->Queue();
        if (queue < 0) continue;
        if (auto* component = dynamic_cast<Component*>(s)) found.push_back({s, component, queue});
    }
    // Stability keeps ties in the order found: queues 1000, 0, 1000 become 0, then the two 1000s
    // as they were.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.queue < b.queue; });
    return found;
}

std::vector<ISavedObject*> SaveManager::GetResults() const {
    std::vector<ISavedObject*> results;
    for (const Found& f : Collect())
        results.push_back(f.saved);
    return results;
}

std::string SaveManager::GetKey(int levelIndex) {
    // Level 3 gives "__Level_Save_3".
    return std::string(BASE_SAVE_KEY) + std::to_string(levelIndex);
}

void SaveManager::LoadAll(int levelIndex) {
    const std::vector<Found> found = Collect();
    const std::string key = GetKey(levelIndex);

    // Stays empty both when nothing is stored and when the text is unreadable, so either way the
    // loop below falls through to LoadDefault.
    std::optional<SaveData> save;
    if (const std::string* text = m_Store->Find(key)) {
        SaveDataReading reading = ReadSaveData(*text);
        if (reading.save) {
            save = std::move(reading.save);
            for (const std::string& identifier : reading.skipped)
                Log::Error("Level save {}: the record of {} is not text; it loads its defaults", key,
                           identifier);
        } else {
            // Kept so that the next save, which replaces the document, does not lose it.
            std::string kept = key + std::string(UNREADABLE_SUFFIX);
            Log::Error(
                "Level save {} is unreadable ({}); every component loads its defaults, the text is kept "
                "under {}",
                key, reading.error, kept);
            m_Store->SetString(kept, *text);
            m_Store->Flush();
            PostNotice("The saved game of level " + std::to_string(levelIndex) +
                       " could not be read: it is kept aside and the level starts afresh");
        }
    }

    for (const Found& f : found) {
        // Loading one component may destroy a later one; f.saved is a raw pointer, so this check
        // must come before it is dereferenced.
        if (!f.component) continue;
        ISavedObject& saved = *f.saved;
        if (save) {
            std::string identifier = saved.SaveFileIdentifier();
            if (const std::string* record = save->Find(identifier)) {
                std::string error;
                // A failed read leaves the component untouched, so control can drop to
                // LoadDefault; success skips it through the continue.
                if (saved.LoadFromText(*record, error)) {
                    Log::Info("Loaded {} from the save", identifier);
                    continue;
                }
                Log::Error("Level save {}: the record of {} cannot be read ({}); it loads its defaults", key,
                           identifier, error);
            }
        }
        Log::Info("{} starts from its defaults", saved.SaveFileIdentifier());
        saved.LoadDefault();
    }
}

bool SaveManager::SaveAll(int levelIndex) {
    const std::vector<Found> found = Collect();
    SaveData save;
    for (const Found& f : found) {
        if (!f.component) continue;
        std::string identifier = f.saved->SaveFileIdentifier();
        // Tested before SaveToText, so a duplicate is never serialised and the earlier component
        // in queue order keeps the identifier.
        if (save.Find(identifier)) {
            Log::Error("Trying to insert key twice {}", identifier);
            continue;
        }
        save.Data.emplace_back(std::move(identifier), f.saved->SaveToText());
    }
    m_Store->SetString(GetKey(levelIndex), WriteSaveData(save));
    if (!m_Store->Flush()) return false; // the store has said why
    Log::Info("Saved Okay");
    return true;
}

} // namespace mq
