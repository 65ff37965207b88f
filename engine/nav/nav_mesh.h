#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/nav/nav_geometry.h"

class dtNavMesh;
struct dtMeshTile;
class dtNavMeshQuery;
class dtQueryFilter;

namespace mq {

using NavPolyRef = uint32_t; // a polygon of the mesh; 0 is none

// Where a straight move along the surface stopped at the mesh's edge.
struct NavHit {
    glm::vec3 point{0};
    glm::vec3 normal{0}; // of the edge that was hit, horizontal
    float fraction = 1;  // of the way from start to end
};

// The walkable surface of a level, built once from authored geometry, and the questions
// agents ask of it. Positions are world positions; heights come from the surface.
// Queries share one scratch search and are for the main thread only.
class NavMesh {
public:
    // Null (with the reason in the log) when the geometry holds nothing walkable.
    static std::unique_ptr<NavMesh> Build(const NavGeometry& geometry);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    const NavBuildConfig& Config() const { return m_Config; }
    glm::vec3 BoundsMin() const { return m_BoundsMin; }
    glm::vec3 BoundsMax() const { return m_BoundsMax; }
    int PolygonCount() const;

    // The closest point of the walkable surface; false only when the mesh has no open surface.
    bool NearestPoint(glm::vec3 p, glm::vec3& out, NavPolyRef* poly = nullptr) const;
    // True when `p` lies on the surface: within `tolerance` across and `maxClimb` in height.
    bool IsOnMesh(glm::vec3 p, float tolerance = 0.01f) const;

    // The corner points of the shortest walk from `from` to `to` (both snapped to the surface),
    // start and end included. False when no walk exists; then `points` is empty. When the
    // target cannot be reached the walk ends at the closest reachable point and `complete`
    // is false.
    bool FindPath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& points,
                  bool* complete = nullptr) const;
    // Slides from `from` towards `to` over the surface, stopping along edges. Returns the end.
    glm::vec3 MoveAlongSurface(glm::vec3 from, glm::vec3 to) const;
    // A straight line over the surface from `from` towards `to`. True when an edge is hit first.
    bool Raycast(glm::vec3 from, glm::vec3 to, NavHit* hit = nullptr) const;

    // Gates are closed when the mesh is built. Closed gates are no part of the surface.
    int GateCount() const { return static_cast<int>(m_GatePolys.size()); }
    void SetGateOpen(int gate, bool open);
    bool IsGateOpen(int gate) const;
    // Grows whenever gates change, so users can see that paths may need another look.
    uint32_t Revision() const { return m_Revision; }

    dtNavMesh& Detour() const { return *m_Mesh; }
    dtNavMeshQuery& Query() const { return *m_Query; }
    const dtQueryFilter& Filter() const { return *m_Filter; }

    // Polygon flags and areas.
    static constexpr uint16_t FLAG_WALK = 1;
    static constexpr uint8_t AREA_WALK = 63;
    static constexpr int MAX_GATES = 62; // areas 1..62 name the gates

private:
    NavMesh();
    // The built mesh from its packed data (which it takes over), and its path search.
    bool SetUp(unsigned char* data, int dataSize);
    // Each switchable gate's polygons, found by their area.
    void ListGatePolygons(const dtMeshTile& tile, const std::vector<NavBox>& gates, int gateCount);
    NavPolyRef Locate(glm::vec3 p, glm::vec3& nearest) const;

    NavBuildConfig m_Config;
    glm::vec3 m_BoundsMin{0}, m_BoundsMax{0};
    dtNavMesh* m_Mesh = nullptr;
    dtNavMeshQuery* m_Query = nullptr;
    std::unique_ptr<dtQueryFilter> m_Filter;
    std::vector<std::vector<NavPolyRef>> m_GatePolys;
    std::vector<bool> m_GateOpen;
    uint32_t m_Revision = 0;
};

} // namespace mq
