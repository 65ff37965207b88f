// The game's figures for status lines and run reports, read from the sandbox level.
#include <gtest/gtest.h>

#include "engine/library/library.h"
#include "engine/platform/platform.h"
#include "engine/store/pref_store.h"
#include "game/core/game_figures.h"
#include "game/economy/resource_manager.h"

namespace mq {
namespace {

// A later part of the game telling its own figure, only in scenes that hold its probe.
void ProbeFigures(Scene& scene, GameFigures& figures) {
    for (size_t i = 0; i < scene.RootCount(); ++i)
        if (scene.Root(i)->Name() == "FigureProbe") figures.Count("customersServed", "served", 7);
}
const FigureSourceRegistration PROBE_FIGURES{300, ProbeFigures};

TEST(GameFigures, SourcesTellWhatTheGameHasInTheirOrder) {
    DataLibrary data{DataLibrary::DefaultRoot()};
    PrefStore prefs = PrefStore::OpenInMemory();
    Scene scene;
    Platform& p = scene.Service<Platform>();
    p.data = &data;
    p.prefs = &prefs;
    p.levelIndex = 1;
    scene.Instantiate(data.Template("$scenes/Main"));
    scene.StepFrame(1.0f / 120);

    GameFigures before = CollectFigures(scene);
    EXPECT_EQ(before.Report()["cash"], 0);
    EXPECT_EQ(before.Report()["level"]["index"], 1);
    EXPECT_EQ(before.Report()["characters"], 1);
    EXPECT_FALSE(before.Report().contains("customersServed")) << "a figure the scene does not have";

    ResourceManager::Instance()->Give(ResourceType::Cash, uint64_t{25});
    scene.CreateNode("FigureProbe");
    GameFigures after = CollectFigures(scene);
    EXPECT_EQ(after.Report()["cash"], 25);
    EXPECT_EQ(after.Report()["customersServed"], 7);
    const std::string status = after.StatusText();
    EXPECT_EQ(status.find("cash 25"), 0u) << status;
    EXPECT_LT(status.find("served 7"), status.find("workers 0")) << status;
}

} // namespace
} // namespace mq
