/*
 * Rejects authored navigation geometry with coordinates that are not finite or lie too far out.
 * The same per-field checks serve two callers: the CheckLoaded methods report to a LoadContext,
 * and NavGeometryProblem returns a message for geometry however it was made.
 */
#include "engine/nav/nav_geometry.h"

#include <cmath>

namespace mq {
namespace {

bool Usable(float v, float largest = NAV_MAX_COORDINATE) {
    return std::abs(v) <= largest; // false for not-a-number too
}
template <int N>
bool Usable(const glm::vec<N, float, glm::defaultp>& v, float largest = NAV_MAX_COORDINATE) {
    for (int i = 0; i < N; ++i)
        if (!Usable(v[i], largest)) return false;
    return true;
}

// The first unusable field of a floor or box, or null.
const char* FloorProblem(const NavFloor& f) {
    if (!Usable(f.min)) return "min";
    if (!Usable(f.max)) return "max";
    if (!Usable(f.height)) return "height";
    return nullptr;
}
const char* BoxProblem(const NavBox& b) {
    if (!Usable(b.position)) return "position";
    // A size may be twice the limit: a box centred on the origin that reaches from -100000 to
    // 100000 is 200000 wide.
    if (!Usable(b.size, 2 * NAV_MAX_COORDINATE)) return "size";
    if (!Usable(b.yaw)) return "yaw";
    return nullptr;
}

const std::string RANGE =
    "a finite number within " + std::to_string(static_cast<int>(NAV_MAX_COORDINATE)) + " m of the origin";

void Fail(LoadContext& ctx, const char* field) {
    // The field name goes on the path first, so the failure is reported against that field.
    ctx.PushPath(field);
    ctx.Fail(RANGE);
}

} // namespace

void NavFloor::CheckLoaded(LoadContext& ctx) const {
    if (const char* field = FloorProblem(*this)) Fail(ctx, field);
}

void NavBox::CheckLoaded(LoadContext& ctx) const {
    if (const char* field = BoxProblem(*this)) Fail(ctx, field);
}

// Stops at the first problem, looking through floors, then obstacles, then gates; indices count
// from 0. The build settings in `config` are not looked at here.
std::string NavGeometryProblem(const NavGeometry& geometry) {
    auto place = [](const char* list, size_t i, const char* field) {
        return std::string(list) + "/" + std::to_string(i) + "/" + field + " is not " + RANGE;
    };
    for (size_t i = 0; i < geometry.floors.size(); ++i)
        if (const char* field = FloorProblem(geometry.floors[i])) return place("floors", i, field);
    for (size_t i = 0; i < geometry.obstacles.size(); ++i)
        if (const char* field = BoxProblem(geometry.obstacles[i])) return place("obstacles", i, field);
    for (size_t i = 0; i < geometry.gates.size(); ++i)
        if (const char* field = BoxProblem(geometry.gates[i])) return place("gates", i, field);
    return {};
}

} // namespace mq
