#pragma once
#include <string>

#include "engine/scene/scene.h"

namespace mq {

class DataLibrary;
class PrefStore;

// What the executable hands the game: where data and saved progress live and how it runs.
// The game reaches it through scene.Service<Platform>().
struct Platform : SceneService {
    DataLibrary* data = nullptr;
    PrefStore* prefs = nullptr;
    int levelIndex = 0;
    bool headless = true;
    bool autoplay = false;
    bool keepLog = false; // --log: the bootstrap leaves the log on
};

} // namespace mq
