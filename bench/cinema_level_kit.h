#pragma once
// The cinema level started by the real bootstrap on an in-memory preference store, with the
// log quiet, for benchmarks that time frames of the whole level.
#include "engine/core/log.h"
#include "engine/library/library.h"
#include "engine/platform/platform.h"
#include "engine/scene/scene.h"
#include "engine/store/pref_store.h"

namespace mq::bench {

inline constexpr float CINEMA_DT = 1.0f / 120.0f;
inline constexpr int CINEMA_LEVEL = 0;

struct CinemaLevel {
    DataLibrary data{DataLibrary::DefaultRoot()};
    PrefStore prefs = PrefStore::OpenInMemory();
    Scene scene;

    CinemaLevel() {
        Log::SetEnabled(false);
        Platform& p = scene.Service<Platform>();
        p.data = &data;
        p.prefs = &prefs;
        p.levelIndex = CINEMA_LEVEL;
        scene.Instantiate(data.Template("$scenes/Main"));
    }
};

} // namespace mq::bench
