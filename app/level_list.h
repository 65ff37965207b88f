#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace mq {

// A level as the command line offers it: its number, and the name of its template's root.
struct LevelEntry {
    int index = 0;
    std::string name;         // "Cinema"
    std::string templateName; // "levels/Cinema"
};

// The bootstrap scene every run starts from, under the data root.
inline constexpr const char* BOOTSTRAP_SCENE = "$scenes/Main";

// The levels the bootstrap scene's GameManager lists, in order. Empty when the scene cannot be
// read or lists none (the full load reports why).
std::vector<LevelEntry> ReadLevelList(const std::filesystem::path& dataRoot);

// "0 Cinema, 1 Sandbox, 2 Level0".
std::string DescribeLevels(const std::vector<LevelEntry>& levels);

} // namespace mq
