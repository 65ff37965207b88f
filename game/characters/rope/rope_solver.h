#pragma once
#include "game/characters/rope/rope_records.h"

namespace mq {

// The rope simulation of one request. Runs on a worker thread: it touches only the request's
// arrays and reads its curve.
struct RopeSolver {
    // Verlet step with drag, gravity and the floor, then the constraint passes.
    static void Simulate(PointData& data, float deltaTime);

    // Pins the base and pulls each pair of neighbours to segLength, from the base up.
    static void Constraints(PointData& data, float segLength);

    // Pair directions and lengths, then the items laid along the rope bottom first. Returns false
    // (and raises the request's NotEnoughLength flag) when the rope ends before every item is
    // placed; the items it could not reach keep their previous values.
    static bool ComputeOffsetPoints(PointData& data);

    // Simulate, ComputeOffsetPoints, then the request's callback.
    static void Process(PointData& data, float deltaTime);
};

} // namespace mq
