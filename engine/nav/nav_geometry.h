#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/reflect/fields.h"

namespace mq {

// Authored geometry lies within this many metres of the origin along every axis; anything
// farther is a slip of the pen that would ask the build for a mesh the size of a continent.
inline constexpr float NAV_MAX_COORDINATE = 100000.0f;

// A flat walkable rectangle on the XZ plane, its top at `height`.
struct NavFloor {
    glm::vec2 min{0}; // x, z
    glm::vec2 max{0};
    float height = 0;

    static void Describe(Fields<NavFloor>& f) {
        f.Add("min", &NavFloor::min);
        f.Add("max", &NavFloor::max);
        f.Add("height", &NavFloor::height);
    }
    void CheckLoaded(LoadContext& ctx) const;
};

// A box standing in the level: `position` is its centre, `size` its full extent, `yaw` its
// turn about the up axis in degrees.
struct NavBox {
    glm::vec3 position{0};
    glm::vec3 size{1};
    float yaw = 0;

    static void Describe(Fields<NavBox>& f) {
        f.Add("position", &NavBox::position);
        f.Add("size", &NavBox::size);
        f.Add("yaw", &NavBox::yaw);
    }
    void CheckLoaded(LoadContext& ctx) const;
};

// The agent the mesh is cut for and the resolution of the build.
struct NavBuildConfig {
    float agentRadius = 0.3f; // walkable area keeps this far from edges and obstacles
    float agentHeight = 1.8f; // clearance needed under anything overhead
    float maxClimb = 0.3f;    // highest step between floors an agent walks up
    float cellSize = 0.1f;    // horizontal resolution
    float cellHeight = 0.02f; // vertical resolution; also bounds the height error of the surface

    static void Describe(Fields<NavBuildConfig>& f) {
        f.Add("agentRadius", &NavBuildConfig::agentRadius);
        f.Add("agentHeight", &NavBuildConfig::agentHeight);
        f.Add("maxClimb", &NavBuildConfig::maxClimb);
        f.Add("cellSize", &NavBuildConfig::cellSize);
        f.Add("cellHeight", &NavBuildConfig::cellHeight);
    }
};

// The authored walkable geometry of a level. Obstacles always block. Gates block only while
// closed (a locked entrance); each becomes its own piece of the mesh so it can be switched.
struct NavGeometry {
    std::vector<NavFloor> floors;
    std::vector<NavBox> obstacles;
    std::vector<NavBox> gates;
    NavBuildConfig config;

    static void Describe(Fields<NavGeometry>& f) {
        f.Add("floors", &NavGeometry::floors);
        f.Add("obstacles", &NavGeometry::obstacles);
        f.Add("gates", &NavGeometry::gates);
        f.Add("config", &NavGeometry::config);
    }
};

// What makes `geometry` unusable for a build: the first coordinate or size that is not finite
// or lies beyond NAV_MAX_COORDINATE, named by its place ("floors/2/min"); empty when there is none.
std::string NavGeometryProblem(const NavGeometry& geometry);

} // namespace mq
