// Per-frame cost of 40 agents walking a 30 × 30 m level: the library's crowd on its own,
// the same walks through NavCrowd, and through NavAgent components stepped by the NavWorld.
// Every agent walks to a point of a fixed sequence and takes the next one when it arrives.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include "bench/alloc_counter.h"
#include "engine/core/random.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_world.h"

using namespace mq;

namespace {

// Runs the same walks through three layers, so the gaps between their timings show what each layer
// adds. Every benchmark builds the level, derives the walks from its mesh, gives each agent a
// start and a first target, and warms up before it samples the allocation count and enters the
// timed loop. A frame steps the simulation first, then polls the agents and retargets those that
// have arrived. Report needs the finished loop, as it divides by the iteration count.
constexpr int AGENTS = 40;
constexpr float DT = 1.0f / 120.0f;
// 240 frames of 1/120 s are two simulated seconds, run untimed so that the first path requests and
// early growth stay out of the figures.
constexpr int WARM_UP_FRAMES = 240;

NavGeometry Level() {
    NavGeometry g;
    g.floors.push_back({{0, 0}, {30, 30}, 0});
    const NavBox boxes[] = {{{8, 0.5f, 8}, {4, 1, 2}, 0},      {{20, 0.5f, 7}, {2, 1, 6}, 30},
                            {{15, 0.5f, 15}, {5, 1, 5}, 45},   {{7, 0.5f, 22}, {3, 1, 3}, 0},
                            {{23, 0.5f, 22}, {6, 1, 1.5f}, 0}, {{15, 1, 27}, {10, 2, 0.4f}, 0}};
    g.obstacles.assign(std::begin(boxes), std::end(boxes));
    return g;
}

// The same walks for every variant: per agent a start and a sequence of points on the floor.
struct Walks {
    std::vector<glm::vec3> starts;
    std::vector<std::vector<glm::vec3>> points;
    std::vector<size_t> next;

    // The fixed seed makes each variant draw the same walks from the same level. The draw order
    // matters: one start, then 64 points, agent by agent, so changing AGENTS keeps the earlier
    // agents' walks but changing 64 shifts those of every agent after the first.
    explicit Walks(const NavMesh& mesh) {
        Random random(11);
        auto pick = [&] {
            glm::vec3 p;
            // A random spot may lie inside an obstacle, so it is moved to the nearest place on the
            // mesh. The braces fix the order of the two draws: x first, then z.
            mesh.NearestPoint({random.Range(1.0f, 29.0f), 0, random.Range(1.0f, 29.0f)}, p);
            return p;
        };
        for (int i = 0; i < AGENTS; ++i) {
            starts.push_back(pick());
            points.emplace_back();
            for (int k = 0; k < 64; ++k)
                points.back().push_back(pick());
        }
        next.assign(AGENTS, 0);
    }
    // The cursor only counts up and the modulo wraps it: calls 0 to 63 give each point once, call
    // 64 gives point 0 again. Each agent has its own cursor, so the order in which agents arrive
    // doesn't change anyone's route.
    glm::vec3 Next(int agent) { return points[agent][next[agent]++ % points[agent].size()]; }
};

void Report(benchmark::State& state, long long allocsBefore) {
    // A rate divides by the elapsed time and the inversion turns it into time per agent and frame:
    // 1,000 frames in 0.1 s give 40,000 / 0.1 = 400,000 per second, shown as 2.5 microseconds.
    state.counters["per_agent"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * AGENTS,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - allocsBefore) /
                           static_cast<double>(state.iterations()));
}

NavAgentParams Params(const benchmark::State& state) {
    NavAgentParams p;
    p.avoidOthers = state.range(0) != 0;
    return p;
}

} // namespace

// The library's crowd driven directly, with the parameters NavCrowd hands it.
static void BM_NavRawCrowd(benchmark::State& state) {
    auto mesh = NavMesh::Build(Level());
    Walks walks(*mesh);
    // Take the exact agent parameters from a NavCrowd so both sides do the same work.
    NavCrowd probe(*mesh, 1);
    dtCrowdAgentParams params = probe.Detour().getAgent(probe.Join(walks.starts[0], Params(state)))->params;

    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(64, 1.0f, &mesh->Detour());
    // Queries and agents of filter 0 are limited to walkable polygons; retarget searches with this
    // same filter.
    crowd->getEditableFilter(0)->setIncludeFlags(NavMesh::FLAG_WALK);
    dtObstacleAvoidanceParams avoid = *probe.Detour().getObstacleAvoidanceParams(0);
    crowd->setObstacleAvoidanceParams(0, &avoid);
    const float* extents = crowd->getQueryHalfExtents();
    std::vector<int> ids;
    std::vector<glm::vec3> targets(AGENTS);
    // Needs ids[i] to exist already. Detour wants a polygon and a point on it, so the target is
    // looked up on the mesh first; the request is only noted here and the path is worked out in
    // later updates.
    auto retarget = [&](int i) {
        targets[i] = walks.Next(i);
        dtPolyRef ref = 0;
        float nearest[3];
        mesh->Query().findNearestPoly(&targets[i].x, extents, crowd->getFilter(0), &ref, nearest);
        crowd->requestMoveTarget(ids[i], ref, nearest);
    };
    for (int i = 0; i < AGENTS; ++i) {
        ids.push_back(crowd->addAgent(&walks.starts[i].x, &params));
        retarget(i);
    }
    auto frame = [&] {
        crowd->update(DT, nullptr);
        for (int i = 0; i < AGENTS; ++i) {
            const float* p = crowd->getAgent(ids[i])->npos;
            // Compares squared distances on the floor plane, which saves a root and ignores any
            // height difference between agent and target.
            if (dtSqr(p[0] - targets[i].x) + dtSqr(p[2] - targets[i].z) <= dtSqr(NavCrowd::ARRIVE_DISTANCE))
                retarget(i);
        }
    };
    for (int f = 0; f < WARM_UP_FRAMES; ++f)
        frame();
    long long before = bench::AllocationCount();
    for (auto _ : state)
        frame();
    Report(state, before);
    dtFreeCrowd(crowd);
}
BENCHMARK(BM_NavRawCrowd)->Arg(0)->Arg(1)->ArgName("avoid");

// The same walks through the crowd wrapper.
static void BM_NavCrowd(benchmark::State& state) {
    auto mesh = NavMesh::Build(Level());
    Walks walks(*mesh);
    // Room for 64 agents, as in the raw crowd, so both variants work with the same capacity.
    NavCrowd crowd(*mesh, 64);
    std::vector<int> ids;
    for (int i = 0; i < AGENTS; ++i) {
        ids.push_back(crowd.Join(walks.starts[i], Params(state)));
        crowd.SetTarget(ids[i], walks.Next(i));
    }
    auto frame = [&] {
        crowd.Update(DT);
        for (int i = 0; i < AGENTS; ++i)
            if (crowd.HasArrived(ids[i])) crowd.SetTarget(ids[i], walks.Next(i));
    };
    for (int f = 0; f < WARM_UP_FRAMES; ++f)
        frame();
    long long before = bench::AllocationCount();
    for (auto _ : state)
        frame();
    Report(state, before);
}
BENCHMARK(BM_NavCrowd)->Arg(0)->Arg(1)->ArgName("avoid");

// The game's agents: NavAgent components on nodes, the NavWorld writing their placement.
static void BM_NavWorldAgents(benchmark::State& state) {
    Scene scene;
    NavWorld& world = scene.Service<NavWorld>();
    world.Build(Level());
    Walks walks(*world.Mesh());
    Node* parent = scene.CreateNode("Characters");
    std::vector<NavAgent*> agents;
    for (int i = 0; i < AGENTS; ++i) {
        Node* node = parent->CreateChild("Character");
        // Placed before the agent component is added, so the component starts on a node that
        // already stands at its start point.
        node->GetTransform().SetPosition(walks.starts[i]);
        NavAgent* agent = node->AddComponent<NavAgent>();
        agent->avoidOthers = state.range(0) != 0;
        agents.push_back(agent);
    }
    for (int i = 0; i < AGENTS; ++i)
        agents[i]->SetDestination(walks.Next(i));
    auto frame = [&] {
        // Steps the navigation service alone rather than the whole scene, which keeps other
        // per-frame work out of the timing.
        world.Step(DT);
        // Both tests are needed: an agent still waiting for its path has none yet, and without the
        // second test it would be sent on to another point before it had walked to this one.
        for (int i = 0; i < AGENTS; ++i)
            if (!agents[i]->HasPath() && !agents[i]->PathPending()) agents[i]->SetDestination(walks.Next(i));
    };
    for (int f = 0; f < WARM_UP_FRAMES; ++f)
        frame();
    long long before = bench::AllocationCount();
    for (auto _ : state)
        frame();
    Report(state, before);
}
BENCHMARK(BM_NavWorldAgents)->Arg(0)->Arg(1)->ArgName("avoid");
