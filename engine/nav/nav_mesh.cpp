/*
 * Turns authored floors, boxes and gates into a Detour navigation mesh and answers path, ray and
 * surface queries on it. Build runs one pipeline: check the input, make triangles, voxelise, carve
 * obstacles and gates, form polygons, pack them into a single tile, then snap heights and list the
 * gates' polygons. The queries first call Locate to put their starting point on the surface, and
 * they share one filter that accepts polygons with FLAG_WALK. Closed gates lack that flag, so
 * SetGateOpen changes what the queries find without a rebuild.
 */
#include "engine/nav/nav_mesh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include "engine/core/log.h"

namespace mq {

// Handles from the library are stored and returned as NavPolyRef, so a narrower type would cut off
// their upper bits.
static_assert(sizeof(NavPolyRef) == sizeof(dtPolyRef), "polygon handles must match the library's");
static_assert(NavMesh::AREA_WALK == RC_WALKABLE_AREA);

namespace {

// Limits both the polygons and the corners of one path. A route through more polygons is cut short
// and FindPath reports it as incomplete.
constexpr int MAX_PATH_POLYS = 256;
constexpr int MAX_SEARCH_NODES = 2048;
// With cells of 0.1 m this allows about 409 m per side, margin included.
constexpr int MAX_GRID_CELLS = 4096; // per side; a level is tens of metres across

// Sends the builder's own complaints to the game log.
class BuildContext : public rcContext {
public:
    // The base class starts with logging and timers both on; only the logging is wanted.
    BuildContext() : rcContext(true) { enableTimer(false); }

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR) Log::Error("Navigation build: {}", std::string_view(msg, len));
    }
};

template <class T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield =
    std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using PolyMeshDetail = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// The four footprint corners of a box, grown by `grow` on every side, as x, y, z triples.
void Footprint(const NavBox& box, float grow, float out[12]) {
    // Negative sizes count as their absolute value, so a mirrored node scale still gives a proper
    // box.
    float hx = std::abs(box.size.x) * 0.5f + grow;
    float hz = std::abs(box.size.z) * 0.5f + grow;
    float yaw = glm::radians(box.yaw);
    float c = std::cos(yaw), s = std::sin(yaw);
    // Yaw turns +Z towards +X, as the scene's rotations do.
    const float corners[4][2] = {{-hx, -hz}, {hx, -hz}, {hx, hz}, {-hx, hz}};
    // With yaw 90 a box 4 wide in x and 2 in z has its corner (2, 1) turned to (1, -2), so it
    // covers 2 in x and 4 in z.
    for (int i = 0; i < 4; ++i) {
        float x = corners[i][0], z = corners[i][1];
        out[i * 3 + 0] = box.position.x + x * c + z * s;
        out[i * 3 + 1] = box.position.y;
        out[i * 3 + 2] = box.position.z - x * s + z * c;
    }
}

// Marks the surface under a box: an agent standing there would have its body inside the box.
void MarkBox(rcContext& ctx, const NavBox& box, float grow, float agentHeight, unsigned char area,
             rcCompactHeightfield& chf) {
    float verts[12];
    Footprint(box, grow, verts);
    float halfHeight = std::abs(box.size.y) * 0.5f;
    // The range starts one agent height below the box, because the surface is where the feet are.
    // A box from y 0 to 2 with a 1.8 m agent marks surfaces from -1.8 to 2; one whose underside is
    // at 3 marks from 1.2 up and leaves a floor at 0 walkable beneath it. Cells already cut out
    // stay cut out, whatever area is given.
    rcMarkConvexPolyArea(&ctx, verts, 4, box.position.y - halfHeight - agentHeight,
                         box.position.y + halfHeight, area, chf);
}

// The build measures heights in whole cells, so its surface floats up to a cell or two above
// the authored floors. Floors are flat: put every vertex back on the floor it came from.
void SnapHeightsToFloors(const dtMeshTile& tile, const std::vector<NavFloor>& floors, float across,
                         float tolerance) {
    // Picks the closest floor in height among those whose rectangle, grown by `across`, holds the
    // vertex. With a tolerance of 0.06, a vertex at 0.04 over floors at 0 and 0.05 goes to 0.05.
    // On a tie the later floor wins, and a vertex with no floor in reach keeps its height.
    auto snap = [&](float* v) {
        float best = tolerance;
        float height = v[1];
        for (const NavFloor& f : floors) {
            // Vertices lie on the cell grid and can fall just outside the authored rectangle,
            // hence the extra margin.
            glm::vec2 lo = glm::min(f.min, f.max) - across, hi = glm::max(f.min, f.max) + across;
            if (v[0] < lo.x || v[0] > hi.x || v[2] < lo.y || v[2] > hi.y) continue;
            float d = std::abs(f.height - v[1]);
            if (d <= best) {
                best = d;
                height = f.height;
            }
        }
        v[1] = height;
    };
    for (int i = 0; i < tile.header->vertCount; ++i)
        snap(&tile.verts[i * 3]);
    for (int i = 0; i < tile.header->detailVertCount; ++i)
        snap(&tile.detailVerts[i * 3]);
}

NavBuildConfig Sanitised(const NavBuildConfig& in) {
    NavBuildConfig c = in;
    auto fix = [](float& v, float min, float fallback, const char* name) {
        // Written as a negated comparison so that a not-a-number value also gets the fallback.
        if (!(v >= min)) {
            Log::Warning("Navigation build: {} {} is out of range, using {}", name, v, fallback);
            v = fallback;
        }
    };
    fix(c.cellSize, 0.01f, 0.1f, "cellSize");
    fix(c.cellHeight, 0.005f, 0.02f, "cellHeight");
    fix(c.agentRadius, 0.0f, 0.3f, "agentRadius");
    // The lower limit is the cell height, which must therefore be corrected before this line. It
    // keeps the agent at least one cell tall.
    fix(c.agentHeight, c.cellHeight, 1.8f, "agentHeight");
    fix(c.maxClimb, 0.0f, 0.3f, "maxClimb");
    return c;
}

// The walkable floors as pairs of triangles, and the box around them.
struct FloorTriangles {
    std::vector<float> verts; // x, y, z triples
    std::vector<int> tris;
    // Starts inside out, so the first floor accepted sets both corners.
    glm::vec3 bmin{FLT_MAX}, bmax{-FLT_MAX};
};

FloorTriangles Triangulate(const std::vector<NavFloor>& floors) {
    FloorTriangles out;
    for (const NavFloor& f : floors) {
        // Opposite corners may be given in either order: (5, 0) and (0, 5) become (0, 0) and (5,
        // 5). A floor with no width or depth is skipped with a warning and the build goes on.
        glm::vec2 lo = glm::min(f.min, f.max), hi = glm::max(f.min, f.max);
        if (!(hi.x - lo.x > 0) || !(hi.y - lo.y > 0) || !std::isfinite(f.height)) {
            Log::Warning("Navigation build: skipping an empty floor ({}, {}) to ({}, {})", f.min.x, f.min.y,
                         f.max.x, f.max.y);
            continue;
        }
        // Indices count vertices across the whole list, so the second floor's two triangles use
        // vertices 4 to 7.
        int base = static_cast<int>(out.verts.size() / 3);
        const float quad[12] = {lo.x, f.height, lo.y, lo.x, f.height, hi.y,
                                hi.x, f.height, hi.y, hi.x, f.height, lo.y};
        out.verts.insert(out.verts.end(), quad, quad + 12);
        const int idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
        out.tris.insert(out.tris.end(), idx, idx + 6);
        out.bmin = glm::min(out.bmin, glm::vec3(lo.x, f.height, lo.y));
        out.bmax = glm::max(out.bmax, glm::vec3(hi.x, f.height, hi.y));
    }
    return out;
}

// How many gates get their own switchable piece of the mesh.
int SwitchableGates(const std::vector<NavBox>& gates) {
    // Too many gates do not stop the build. The first MAX_GATES keep their index, and
    // CarveObstaclesAndGates cuts the others out like obstacles.
    const int count = static_cast<int>(gates.size());
    if (count <= NavMesh::MAX_GATES) return count;
    Log::Error("Navigation build: {} gates, only {} can be switched; the rest stay closed for good", count,
               NavMesh::MAX_GATES);
    return NavMesh::MAX_GATES;
}

// The builder's settings for the floors' box grown by a cell of margin and by room above for
// the clearance test; false when the grid would be too large.
bool GridFor(const NavBuildConfig& config, glm::vec3& bmin, glm::vec3& bmax, rcConfig& cfg) {
    const float cs = config.cellSize, ch = config.cellHeight;
    // Changes the caller's box in place, and Build later keeps the grown box as the mesh bounds.
    // With the default settings, a 10 by 10 m floor at height 0 becomes -0.1 to 10.1 across and
    // -0.02 to 1.82 in height.
    bmin -= glm::vec3(cs, ch, cs);
    bmax += glm::vec3(cs, config.agentHeight + ch, cs);
    int width = 0, height = 0;
    rcCalcGridSize(&bmin.x, &bmax.x, cs, &width, &height);
    // Tested before the heightfield is allocated, since its memory grows with width times height.
    if (width > MAX_GRID_CELLS || height > MAX_GRID_CELLS) {
        Log::Error("Navigation build: floors of {} by {} m are too large for cells of {} m", bmax.x - bmin.x,
                   bmax.z - bmin.z, cs);
        return false;
    }
    cfg = {};
    cfg.width = width;
    cfg.height = height;
    cfg.cs = cs;
    cfg.ch = ch;
    rcVcopy(cfg.bmin, &bmin.x);
    rcVcopy(cfg.bmax, &bmax.x);
    cfg.walkableSlopeAngle = 45.0f;
    // Rounding goes against the agent so that the mesh never promises more room than asked for:
    // clearance and radius round up, climb rounds down. With cells of 0.1 by 0.02 m, a radius of
    // 0.25 takes 3 cells and a climb of 0.25 takes 12.
    cfg.walkableHeight = static_cast<int>(std::ceil(config.agentHeight / ch));
    cfg.walkableClimb = static_cast<int>(std::floor(config.maxClimb / ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(config.agentRadius / cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
    cfg.maxSimplificationError = 1.0f;
    // Small regions are kept: a gap between two obstacles may be the only way through.
    cfg.minRegionArea = 4;
    // Counted in cells, this is 4 square metres whatever the resolution: 400 cells at 0.1 m.
    // Smaller regions are joined to a neighbour where possible.
    cfg.mergeRegionArea = static_cast<int>((2.0f / cs) * (2.0f / cs));
    // Six is the most vertices per polygon that Detour accepts; packing fails above it.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cs * 6.0f;
    cfg.detailSampleMaxError = ch;
    return true;
}

// The floors as columns of walkable cells; null when the builder fails.
CompactHeightfield Voxelise(rcContext& ctx, const rcConfig& cfg, const FloorTriangles& floors) {
    Heightfield solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return nullptr;
    // One entry per triangle, preset to walkable because the floors are flat and need no slope
    // test.
    std::vector<unsigned char> areas(floors.tris.size() / 3, RC_WALKABLE_AREA);
    if (!rcRasterizeTriangles(&ctx, floors.verts.data(), static_cast<int>(floors.verts.size() / 3),
                              floors.tris.data(), areas.data(), static_cast<int>(areas.size()), *solid,
                              cfg.walkableClimb))
        return nullptr;
    // Overlapping floors stacked too closely lose the lower one.
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    // The compact form holds the open space above the floors, which the later steps work on. The
    // solid heightfield is freed on return.
    CompactHeightfield chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return nullptr;
    return chf;
}

// Cuts out the obstacles, keeps the agent's radius off every edge and marks each switchable gate
// as its own area (1 + its index); false when the builder fails.
bool CarveObstaclesAndGates(rcContext& ctx, const NavGeometry& geometry, int gateCount,
                            const NavBuildConfig& config, const rcConfig& cfg, rcCompactHeightfield& chf) {
    // Obstacles (and gates past the switchable limit) are cut out before the agent's radius is
    // taken off, so agents keep their distance from them too.
    for (const NavBox& box : geometry.obstacles)
        MarkBox(ctx, box, 0.0f, config.agentHeight, RC_NULL_AREA, chf);
    for (size_t i = gateCount; i < geometry.gates.size(); ++i)
        MarkBox(ctx, geometry.gates[i], 0.0f, config.agentHeight, RC_NULL_AREA, chf);
    // Erosion works inward from cells that are not walkable, and gate cells still are, so it
    // leaves no margin around a gate. Gate boxes are grown by the radius instead: a gate 1 m wide
    // with a radius of 0.3 covers 1.6 m. Where two gates overlap, the later one takes the shared
    // cells.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, chf)) return false;
    // A gate covers where an agent's body would touch it.
    for (int i = 0; i < gateCount; ++i)
        MarkBox(ctx, geometry.gates[i], config.agentRadius, config.agentHeight,
                static_cast<unsigned char>(1 + i), chf);
    return true;
}

// The walkable cells as polygons, with the detail meshes that carry their heights.
struct Polygons {
    PolyMesh mesh;
    PolyMeshDetail detail;
};

// Both meshes are null when the builder fails.
Polygons Polygonise(rcContext& ctx, const rcConfig& cfg, rcCompactHeightfield& chf) {
    // Region building reads the distance field, so this has to come first.
    if (!rcBuildDistanceField(&ctx, chf)) return {};
    // Regions do not cross area borders, so a polygon lies either wholly in one gate or wholly
    // outside it. Switching a gate by polygon depends on this.
    if (!rcBuildRegions(&ctx, chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return {};
    ContourSet contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours,
                                      RC_CONTOUR_TESS_WALL_EDGES))
        return {};
    PolyMesh pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh)) return {};
    // The detail mesh samples its heights from the compact heightfield, which must still be alive
    // here.
    PolyMeshDetail dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return {};
    return {std::move(pmesh), std::move(dmesh)};
}

// The polygons as the path library's tile data, gates closed (no walk flag); false when they
// cannot be packed.
bool Pack(Polygons& polys, const NavBuildConfig& config, const rcConfig& cfg, unsigned char*& data,
          int& dataSize) {
    rcPolyMesh& pmesh = *polys.mesh;
    const rcPolyMeshDetail& dmesh = *polys.detail;
    // Gate polygons start with no flags and so are closed, which matches the state
    // ListGatePolygons records.
    for (int i = 0; i < pmesh.npolys; ++i)
        pmesh.flags[i] = pmesh.areas[i] == RC_WALKABLE_AREA ? NavMesh::FLAG_WALK : 0;

    dtNavMeshCreateParams params{};
    params.verts = pmesh.verts;
    params.vertCount = pmesh.nverts;
    params.polys = pmesh.polys;
    params.polyAreas = pmesh.areas;
    params.polyFlags = pmesh.flags;
    params.polyCount = pmesh.npolys;
    params.nvp = pmesh.nvp;
    params.detailMeshes = dmesh.meshes;
    params.detailVerts = dmesh.verts;
    params.detailVertsCount = dmesh.nverts;
    params.detailTris = dmesh.tris;
    params.detailTriCount = dmesh.ntris;
    // These three are in metres, unlike the values of the same names in rcConfig, which count
    // cells.
    params.walkableHeight = config.agentHeight;
    params.walkableRadius = config.agentRadius;
    params.walkableClimb = config.maxClimb;
    rcVcopy(params.bmin, pmesh.bmin);
    rcVcopy(params.bmax, pmesh.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    data = nullptr;
    dataSize = 0;
    // The library allocates `data`; the caller passes it on to SetUp.
    if (dtCreateNavMeshData(&params, &data, &dataSize)) return true;
    Log::Error("Navigation build: the mesh could not be packed ({} polygons)", pmesh.npolys);
    return false;
}

} // namespace

// A polygon without FLAG_WALK does not exist for searches using this filter, so a closed gate acts
// like a hole in the floor.
NavMesh::NavMesh() : m_Filter(std::make_unique<dtQueryFilter>()) {
    m_Filter->setIncludeFlags(FLAG_WALK);
    m_Filter->setExcludeFlags(0);
}

NavMesh::~NavMesh() {
    // The query refers to the mesh, so it goes first. Both calls accept null, which they meet
    // after a failed SetUp.
    dtFreeNavMeshQuery(m_Query);
    dtFreeNavMesh(m_Mesh);
}

std::unique_ptr<NavMesh> NavMesh::Build(const NavGeometry& geometry) {
    // Checked before anything else, because huge or non-finite values could not be turned into
    // cell counts.
    if (std::string problem = NavGeometryProblem(geometry); !problem.empty()) {
        Log::Error("Navigation build: {}; no mesh is built", problem);
        return nullptr;
    }
    const NavBuildConfig config = Sanitised(geometry.config);
    FloorTriangles floors = Triangulate(geometry.floors);
    if (floors.tris.empty()) {
        Log::Error("Navigation build: the level has no walkable floor");
        return nullptr;
    }
    const int gateCount = SwitchableGates(geometry.gates);
    rcConfig cfg;
    if (!GridFor(config, floors.bmin, floors.bmax, cfg)) return nullptr;

    BuildContext ctx;
    CompactHeightfield chf = Voxelise(ctx, cfg, floors);
    if (!chf || !CarveObstaclesAndGates(ctx, geometry, gateCount, config, cfg, *chf)) return nullptr;
    Polygons polys = Polygonise(ctx, cfg, *chf);
    if (!polys.mesh) return nullptr;
    if (polys.mesh->npolys == 0) {
        Log::Error(
            "Navigation build: nothing is left to walk on once obstacles and the agent radius are taken off");
        return nullptr;
    }
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!Pack(polys, config, cfg, data, dataSize)) return nullptr;

    std::unique_ptr<NavMesh> mesh(new NavMesh());
    mesh->m_Config = config;
    mesh->m_BoundsMin = floors.bmin;
    mesh->m_BoundsMax = floors.bmax;
    if (!mesh->SetUp(data, dataSize)) return nullptr;
    // The cast selects the library's public const getTile. The mesh is built as one tile, so index
    // 0 is all of it.
    const dtMeshTile& tile = *static_cast<const dtNavMesh*>(mesh->m_Mesh)->getTile(0);
    // The tile is const but its vertex arrays are not, so the heights are changed in the live
    // mesh. The reach is one cell sideways and three cells up or down, 0.06 m by default.
    SnapHeightsToFloors(tile, geometry.floors, cfg.cs, 3 * cfg.ch);
    mesh->ListGatePolygons(tile, geometry.gates, gateCount);
    return mesh;
}

bool NavMesh::SetUp(unsigned char* data, int dataSize) {
    m_Mesh = dtAllocNavMesh();
    // DT_TILE_FREE_DATA makes the mesh the owner of `data` once init succeeds.
    if (!m_Mesh || dtStatusFailed(m_Mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        if (m_Mesh)
            dtFreeNavMesh(m_Mesh);
        else
            dtFree(data);
        // Cleared so that the destructor does not free the mesh a second time.
        m_Mesh = nullptr;
        Log::Error("Navigation build: the mesh could not be set up");
        return false;
    }
    m_Query = dtAllocNavMeshQuery();
    if (!m_Query || dtStatusFailed(m_Query->init(m_Mesh, MAX_SEARCH_NODES))) {
        // The mesh stays in m_Mesh here; the destructor frees it when Build drops the object.
        Log::Error("Navigation build: the path search could not be set up");
        return false;
    }
    return true;
}

void NavMesh::ListGatePolygons(const dtMeshTile& tile, const std::vector<NavBox>& gates, int gateCount) {
    m_GatePolys.resize(gateCount);
    m_GateOpen.assign(gateCount, false);
    const dtPolyRef base = m_Mesh->getPolyRefBase(&tile);
    for (int i = 0; i < tile.header->polyCount; ++i) {
        int area = tile.polys[i].getArea();
        // A polygon's handle is the tile's base combined with the polygon's index. Area 1 belongs
        // to gate 0, and ordinary floor falls outside the range.
        if (area >= 1 && area <= gateCount) m_GatePolys[area - 1].push_back(base | static_cast<dtPolyRef>(i));
    }
    for (int i = 0; i < gateCount; ++i)
        if (m_GatePolys[i].empty())
            Log::Warning("Navigation build: gate {} at ({}, {}, {}) covers no walkable floor", i,
                         gates[i].position.x, gates[i].position.y, gates[i].position.z);
}

int NavMesh::PolygonCount() const {
    return static_cast<const dtNavMesh*>(m_Mesh)->getTile(0)->header->polyCount;
}

NavPolyRef NavMesh::Locate(glm::vec3 p, glm::vec3& nearest) const {
    // Look close first; widen the search for points far off the surface.
    const glm::vec3 size = m_BoundsMax - m_BoundsMin;
    // These are half sizes around the point. One 10 m above the floor is missed by the first box
    // and found by the second. The last box covers the whole mesh from anywhere: with bounds 0 to
    // 10 and a point at 100, it reaches 100 + 90 + 10 = 200 each way.
    const glm::vec3 extents[3] = {{2.0f, 4.0f, 2.0f},
                                  {16.0f, 16.0f, 16.0f},
                                  glm::abs(p - m_BoundsMin) + glm::abs(p - m_BoundsMax) + size};
    for (const glm::vec3& e : extents) {
        dtPolyRef ref = 0;
        float pt[3];
        // The search also succeeds when it finds nothing and then gives handle 0, so both are
        // tested. Points inside a closed gate land on open floor nearby.
        if (dtStatusSucceed(m_Query->findNearestPoly(&p.x, &e.x, m_Filter.get(), &ref, pt)) && ref) {
            nearest = glm::vec3(pt[0], pt[1], pt[2]);
            return ref;
        }
    }
    return 0;
}

bool NavMesh::NearestPoint(glm::vec3 p, glm::vec3& out, NavPolyRef* poly) const {
    glm::vec3 nearest;
    NavPolyRef ref = Locate(p, nearest);
    // Written even on failure, as 0, while `out` is then left untouched.
    if (poly) *poly = ref;
    if (!ref) return false;
    out = nearest;
    return true;
}

bool NavMesh::IsOnMesh(glm::vec3 p, float tolerance) const {
    glm::vec3 nearest;
    if (!Locate(p, nearest)) return false;
    glm::vec2 across(p.x - nearest.x, p.z - nearest.z);
    // Sideways and vertical distance are judged apart, and `tolerance` applies only sideways. With
    // the default settings a point may be up to 0.32 m above or below the surface.
    return glm::dot(across, across) <= tolerance * tolerance &&
           std::abs(p.y - nearest.y) <= m_Config.maxClimb + m_Config.cellHeight;
}

// Both ends are moved to the surface first, so the points need not begin at `from` or finish at
// `to`. A route that stops short still returns true; `complete` is what tells the two cases apart.
bool NavMesh::FindPath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& points, bool* complete) const {
    points.clear();
    if (complete) *complete = false;
    glm::vec3 start, end;
    dtPolyRef startRef = Locate(from, start), endRef = Locate(to, end);
    if (!startRef || !endRef) return false;

    dtPolyRef path[MAX_PATH_POLYS];
    int count = 0;
    dtStatus status =
        m_Query->findPath(startRef, endRef, &start.x, &end.x, m_Filter.get(), path, &count, MAX_PATH_POLYS);
    if (dtStatusFailed(status) || count == 0) return false;
    // The last polygon is compared as well as the status, which also catches a route cut off by
    // the length of `path`.
    bool reached = path[count - 1] == endRef && !dtStatusDetail(status, DT_PARTIAL_RESULT);
    // The corners must end on the route that was found, so the end moves to the point of its last
    // polygon closest to the goal.
    if (!reached) m_Query->closestPointOnPoly(path[count - 1], &end.x, &end.x, nullptr);

    float straight[MAX_PATH_POLYS * 3];
    int corners = 0;
    if (dtStatusFailed(m_Query->findStraightPath(&start.x, &end.x, path, count, straight, nullptr, nullptr,
                                                 &corners, MAX_PATH_POLYS)))
        return false;
    for (int i = 0; i < corners; ++i)
        points.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    if (complete) *complete = reached;
    return !points.empty();
}

glm::vec3 NavMesh::MoveAlongSurface(glm::vec3 from, glm::vec3 to) const {
    glm::vec3 start;
    dtPolyRef ref = Locate(from, start);
    // Without any surface the point comes back unchanged; if the move itself fails, the snapped
    // start is returned.
    if (!ref) return from;
    constexpr int MAX_VISITED = 16;
    dtPolyRef visited[MAX_VISITED];
    int visitedCount = 0;
    float result[3];
    if (dtStatusFailed(m_Query->moveAlongSurface(ref, &start.x, &to.x, m_Filter.get(), result, visited,
                                                 &visitedCount, MAX_VISITED)) ||
        visitedCount == 0)
        return start;
    // The library's move does not follow the surface height, so it is read from the last polygon
    // visited. If that lookup fails, the height from the move stays.
    float h = result[1];
    if (dtStatusSucceed(m_Query->getPolyHeight(visited[visitedCount - 1], result, &h))) result[1] = h;
    return glm::vec3(result[0], result[1], result[2]);
}

bool NavMesh::Raycast(glm::vec3 from, glm::vec3 to, NavHit* hit) const {
    glm::vec3 start;
    dtPolyRef ref = Locate(from, start);
    // No surface and a failed search both count as blocked, and `hit` is then not written.
    if (!ref) return true;
    float t = 0, normal[3] = {0, 0, 0};
    dtPolyRef path[MAX_PATH_POLYS];
    int count = 0;
    // The ray is traced in plan view, so the target's height is dropped.
    glm::vec3 end(to.x, start.y, to.z);
    if (dtStatusFailed(m_Query->raycast(ref, &start.x, &end.x, m_Filter.get(), &t, normal, path, &count,
                                        MAX_PATH_POLYS)))
        return true;
    // The library gives a value far above 1 when nothing is in the way. A wall at x 4 on a ray
    // from 0 to 10 gives 0.4, and the hit point lies at 4.
    bool blocked = t <= 1.0f;
    if (hit) {
        hit->fraction = blocked ? t : 1.0f;
        hit->point = start + (end - start) * hit->fraction;
        if (count > 0) {
            // The point keeps the start's height unless the last polygon crossed can supply its
            // own.
            float h = hit->point.y;
            if (dtStatusSucceed(m_Query->getPolyHeight(path[count - 1], &hit->point.x, &h))) hit->point.y = h;
        }
        hit->normal = glm::vec3(normal[0], normal[1], normal[2]);
    }
    return blocked;
}

void NavMesh::SetGateOpen(int gate, bool open) {
    if (gate < 0 || gate >= GateCount()) {
        Log::Error("Navigation: there is no gate {} (the level has {})", gate, GateCount());
        return;
    }
    // Repeating the current state does nothing, so the revision counts real changes only.
    if (m_GateOpen[gate] == open) return;
    m_GateOpen[gate] = open;
    // The new flags apply from the next query on. A gate that covers no floor has no polygons
    // here, yet its state and the revision still change.
    for (NavPolyRef ref : m_GatePolys[gate])
        m_Mesh->setPolyFlags(ref, open ? FLAG_WALK : 0);
    ++m_Revision;
}

bool NavMesh::IsGateOpen(int gate) const {
    // An unknown index reads as closed, without the error SetGateOpen logs.
    return gate >= 0 && gate < GateCount() && m_GateOpen[gate];
}

} // namespace mq
