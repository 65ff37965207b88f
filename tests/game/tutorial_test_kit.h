#pragma once
// The cinema level saved at a tutorial stage, with a few stations' records beside it.
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/game/film_set_test_kit.h"

namespace mq::test {

using SavedRecords = std::vector<std::pair<std::string, std::string>>;

inline const std::pair<std::string, std::string> FIRST_CAMERA_BUILT{"Bld_Camera_1", R"({"Level":1})"};
inline const std::pair<std::string, std::string> FIRST_SEAT_BUILT{"Bld_Seat_01", R"({"Level":1})"};
inline const std::pair<std::string, std::string> SHIPPING_BUILT{"Bld_Shipping", R"({"Level":1})"};

// A level document holding the tutorial at `stage` and the given records.
inline void SeedTutorial(PrefStore& prefs, int stage, const SavedRecords& records = {}) {
    nlohmann::json data = {{"__Tutorial", R"({"Stage":)" + std::to_string(stage) + "}"}};
    for (const auto& [id, record] : records)
        data[id] = record;
    prefs.SetString(SaveManager::GetKey(CINEMA_LEVEL), nlohmann::json{{"Data", data}}.dump());
}

} // namespace mq::test
