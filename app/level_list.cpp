/*
 * Builds the numbered level list by reading JSON files under the data root directly. ReadLevelList
 * turns the bootstrap scene's reference into a path, FindLevels searches that node tree for the
 * array, and TemplateOf turns each entry into the path of a template whose root may supply a
 * better name. DescribeLevels then joins the result into one line of text.
 */
#include "app/level_list.h"

#include <fstream>

#include <nlohmann/json.hpp>

namespace mq {
namespace {
// A file that cannot be opened gives null and malformed text gives a discarded value, since the
// false turns parse exceptions off. Neither is an object, so the callers' is_object checks cover
// both.
nlohmann::json ReadJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) return nullptr;
    return nlohmann::json::parse(in, nullptr, false);
}

// The GameManager's "levels" anywhere in a node tree, or null.
const nlohmann::json* FindLevels(const nlohmann::json& node) {
    if (!node.is_object()) return nullptr;
    if (auto components = node.find("components"); components != node.end() && components->is_array())
        for (const nlohmann::json& c : *components)
            if (c.is_object() && c.value("type", "") == "GameManager")
                if (auto levels = c.find("levels"); levels != c.end() && levels->is_array()) return &*levels;
    // A node's own components come before its children, depth first, and the first array found
    // wins.
    if (auto children = node.find("children"); children != node.end() && children->is_array())
        for (const nlohmann::json& child : *children)
            if (const nlohmann::json* found = FindLevels(child)) return found;
    return nullptr;
}

// "$levels/Cinema:Game" -> "levels/Cinema".
std::string TemplateOf(std::string ref) {
    if (!ref.empty() && ref[0] == '$') ref.erase(0, 1);
    if (size_t colon = ref.find(':'); colon != std::string::npos) ref.resize(colon);
    return ref;
}
} // namespace

std::vector<LevelEntry> ReadLevelList(const std::filesystem::path& dataRoot) {
    std::string scene = std::string(BOOTSTRAP_SCENE).substr(1) + ".json";
    nlohmann::json main = ReadJson(dataRoot / scene);
    // This points into main, which must outlive the loop below.
    const nlohmann::json* levels = FindLevels(main);
    std::vector<LevelEntry> out;
    if (!levels) return out;
    for (const nlohmann::json& ref : *levels) {
        LevelEntry entry;
        // The size before the push is the position in the array, so an entry whose template cannot
        // be read still takes its number.
        entry.index = static_cast<int>(out.size());
        entry.templateName = ref.is_string() ? TemplateOf(ref.get<std::string>()) : "";
        entry.name = std::filesystem::path(entry.templateName).filename().string();
        nlohmann::json level = ReadJson(dataRoot / (entry.templateName + ".json"));
        if (level.is_object() && level.contains("name") && level["name"].is_string() &&
            !level["name"].get<std::string>().empty())
            entry.name = level["name"].get<std::string>();
        // Reached, for example, by a reference that is not a string, which has no file name to
        // fall back on.
        if (entry.name.empty()) entry.name = "(none)";
        out.push_back(std::move(entry));
    }
    return out;
}

std::string DescribeLevels(const std::vector<LevelEntry>& levels) {
    std::string text;
    for (const LevelEntry& l : levels) {
        if (!text.empty()) text += ", ";
        text += std::to_string(l.index) + " " + l.name;
    }
    return text;
}

} // namespace mq
