/*
 * Gathers figures about the running level from functions that register themselves during static
 * initialisation. Each registration object puts its function into one shared list sorted by order,
 * and a collection run walks that list, handing every function the same scene and the same result
 * object. The result keeps a JSON report by key beside the text pieces of the status line.
 */
#include "game/core/game_figures.h"

#include <algorithm>

#include "engine/scene/scene.h"
#include "game/core/game.h"
#include "game/core/game_manager.h"
#include "game/core/pool/object_pool.h"

namespace mq {
namespace {
struct Source {
    int order;
    FigureSource read;
};

// A function-local static exists from the first call on, so registrations in different translation
// units may run in any order.
std::vector<Source>& Sources() {
    static std::vector<Source> sources;
    return sources;
}

// The level being played and who is in it.
void LevelFigures(Scene& scene, GameFigures& figures) {
    GameManager* manager = scene.FindObjectOfType<GameManager>();
    if (!manager || !manager->HasStartedUp()) return;
    Game* level = manager->Level();
    nlohmann::ordered_json about;
    about["index"] = manager->LevelIndex();
    if (level) about["name"] = level->GetNode().Name();
    figures.Detail("level", std::move(about));
    if (!level) return;
    uint64_t characters = 0;
    for (const Ref<Character>& c : level->Characters)
        characters += c ? 1 : 0;
    figures.Detail("characters", characters);
    // The player is the first character; everyone after it works for the cinema.
    uint64_t player = level->GetPlayer() ? 1 : 0;
    // The counts are unsigned, so the comparison keeps the subtraction from wrapping. With 4 live
    // characters and a player this gives 3.
    figures.Count("workers", "workers", characters > player ? characters - player : 0);
}
const FigureSourceRegistration LEVEL_FIGURES{500, LevelFigures};
} // namespace

void GameFigures::Count(std::string_view key, std::string_view label, uint64_t value) {
    // A repeated key overwrites its report entry, while the status line gains another piece.
    m_Report[std::string(key)] = value;
    m_Status.push_back(std::string(label) + " " + std::to_string(value));
}

void GameFigures::Detail(std::string_view key, nlohmann::ordered_json value) {
    m_Report[std::string(key)] = std::move(value);
}

std::string GameFigures::StatusText() const {
    std::string text;
    for (const std::string& part : m_Status)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

FigureSourceRegistration::FigureSourceRegistration(int order, FigureSource source) {
    std::vector<Source>& sources = Sources();
    // Finds the first entry with a greater order: adding 300 to 100, 300, 500 inserts at index 2,
    // behind its equal.
    auto at = std::upper_bound(sources.begin(), sources.end(), order,
                               [](int o, const Source& s) { return o < s.order; });
    sources.insert(at, {order, source});
}

GameFigures CollectFigures(Scene& scene) {
    GameFigures figures;
    for (const Source& s : Sources())
        s.read(scene, figures);
    return figures;
}

} // namespace mq
