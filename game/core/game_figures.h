#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace mq {

class Scene;

// The game's own figures about the running level, for the executable's status lines and run
// report: cash, the level, characters, and whatever later parts of the game add (the tutorial
// stage, customers served, discs made, buildings and their levels). Each part adds what it
// knows through a figure source; a figure the game does not have yet is missing, not zero.
class GameFigures {
public:
    // A count shown in status lines as "label value" and kept in the report under `key`.
    void Count(std::string_view key, std::string_view label, uint64_t value);
    // Anything else, for the report only (a list of buildings with their levels, say).
    void Detail(std::string_view key, nlohmann::ordered_json value);

    const nlohmann::ordered_json& Report() const { return m_Report; }
    // "cash 120, workers 2"; empty when the game has nothing to tell.
    std::string StatusText() const;

private:
    nlohmann::ordered_json m_Report = nlohmann::ordered_json::object();
    std::vector<std::string> m_Status;
};

// A part of the game telling its figures about the scene.
using FigureSource = void (*)(Scene& scene, GameFigures& figures);

// Sources are read in ascending order (equal orders as registered), so status lines keep the
// same shape: cash 100, tutorial stage 200, customers 300, production 400, characters 500,
// buildings 600.
struct FigureSourceRegistration {
    FigureSourceRegistration(int order, FigureSource source);
};

// Every source's figures about the scene.
GameFigures CollectFigures(Scene& scene);

} // namespace mq
