#pragma once
#include <span>

#include "game/rope/rope_records.h"

namespace mq {

// The rope simulation of requests. Runs on a worker thread: it touches only the requests' arrays
// and reads their curves.
struct RopeSolver {
    // Verlet step with drag, gravity and the floor, then the constraint passes.
    static void Simulate(PointData& data, float deltaTime);

    // Pins the base and pulls each pair of neighbours to segLength, from the base up.
    static void Constraints(PointData& data, float segLength);

    // Pair directions and lengths, then the items laid along the rope bottom first. Returns false
    // (and raises the request's NotEnoughLength flag) when the rope ends before every item is
    // placed; the items it could not reach keep their previous values.
    static bool ComputeOffsetPoints(PointData& data);
    // The two halves of ComputeOffsetPoints: the pairs from the points, then the items on them.
    static void MeasurePairs(PointData& data);
    static bool LayItems(PointData& data);

    // Simulate for every request of a batch. Ropes of the same shape take their steps up to eight
    // at a time, side by side; each rope's own arithmetic is unchanged. `scratch` is working
    // memory the caller keeps between batches, so that a steady run does not allocate.
    static void SimulateBatch(std::span<PointData> batch, float deltaTime, std::vector<float>& scratch);

    // A lane's batch: SimulateBatch, then each request laid out and called back, in order. Ropes
    // stepped side by side have their pairs measured side by side too.
    static void ProcessBatch(std::span<PointData> batch, float deltaTime, std::vector<float>& scratch);
};

} // namespace mq
