#include "game/rope/rope_solver.h"

#include <algorithm>
#include <cmath>

#include "game/rope/four_floats.h"

namespace mq {

namespace {

float DragFactor(const PointData& data, size_t i, size_t n) {
    return 1.0f - data.Drag * (data.DragCurve ? data.DragCurve->Evaluate(static_cast<float>(i) /
                                                                         static_cast<float>(n - 1))
                                              : 0.0f);
}

// The request's table of drag factors, filled on the body's first step; null without a table.
const float* DragTable(PointData& data) {
    std::vector<float>* table = data.DragFactors;
    if (!table) return nullptr;
    const size_t n = data.PhysicsSegments->size();
    if (table->size() != n) {
        table->resize(n);
        for (size_t i = 0; i < n; ++i)
            (*table)[i] = DragFactor(data, i, n);
    }
    return table->data();
}

// The Verlet step of Simulate, without the constraint passes.
void Integrate(PointData& data, float deltaTime) {
    std::vector<PhysicsSegment>& segments = *data.PhysicsSegments;
    const size_t n = segments.size();
    const float* table = DragTable(data);
    const glm::vec3 fall = data.Gravity * deltaTime; // a displacement per second, not an acceleration
    for (size_t i = 0; i < n; ++i) {
        PhysicsSegment& s = segments[i];
        float keep = table ? table[i] : DragFactor(data, i, n);
        glm::vec3 next = s.PosNow + (s.PosNow - s.PosOld) * keep + fall;
        next.y = std::max(data.MinY, next.y);
        s.PosOld = s.PosNow;
        s.PosNow = next;
    }
}

// How far the upper point of a pair moves to bring the pair to segLength, with d = lower - upper.
// Coinciding points have no direction between them; the upper one is pushed straight up, as in
// the rope's rest shape.
inline glm::vec3 Pull(glm::vec3 d, float segLength) {
    float len2 = glm::dot(d, d);
    if (!(len2 > 0)) return {0, segLength, 0};
    float len = std::sqrt(len2);
    return d * ((len - segLength) / len);
}

// The pair above the pinned base: the whole correction goes to the upper point.
inline void PullFromBase(const glm::vec3& base, glm::vec3& upper, float segLength) {
    upper += Pull(base - upper, segLength);
}

// Any other pair: both points move half way.
inline void PullPair(glm::vec3& lower, glm::vec3& upper, float segLength) {
    glm::vec3 half = Pull(lower - upper, segLength) * 0.5f;
    lower -= half;
    upper += half;
}

inline void Pin(PointData& data) {
    PhysicsSegment& base = (*data.PhysicsSegments)[0];
    base.PosNow = base.PosOld = data.StartPoint;
}

float SegmentLength(const PointData& data) {
    return data.FullLength / static_cast<float>(data.PhysicsSegments->size() - 1);
}

bool SameShape(const PointData& a, const PointData& b) {
    return a.PhysicsSegments->size() == b.PhysicsSegments->size() && a.ConstApplyCount == b.ConstApplyCount;
}

// The move of the upper points of four pairs, as Pull finds it for each, scaled by `share`: the part of the
// correction the upper point takes, all of it above the pinned base, half elsewhere. (Halving is exact, so
// halving the scale equals halving the move.)
inline void LaneMove(FourFloats dx, FourFloats dy, FourFloats dz, FourFloats seg, FourFloats share,
                     FourFloats& mx, FourFloats& my, FourFloats& mz) {
    FourFloats len2 = dx * dx + dy * dy + dz * dz;
    FourFloats len = Sqrt(len2);
    FourFloats scale = (len - seg) / len * share;
    mx = dx * scale;
    my = dy * scale;
    mz = dz * scale;
    FourFloats apart = IsPositive(len2);
    if (AllSet(apart)) return;
    const FourFloats zero = FourFloats::All(0); // coinciding points, as in Pull
    mx = Select(apart, mx, zero);
    my = Select(apart, my, seg * share);
    mz = Select(apart, mz, zero);
}

// PullFromBase or PullPair on W ropes at once, four at a time: x, y and z hold each point's
// coordinate in the W ropes (point i, rope r at [W * i + r]). The blocks of four are independent,
// so with W = 8 the chains of two blocks overlap.
template <size_t W>
inline void PullLanes(float* x, float* y, float* z, size_t i, const FourFloats* seg) {
    const bool fromBase = i == 1;
    const FourFloats share = FourFloats::All(fromBase ? 1.0f : 0.5f);
    for (size_t b = 0; b < W / 4; ++b) {
        float *lx = x + W * (i - 1) + 4 * b, *ly = y + W * (i - 1) + 4 * b, *lz = z + W * (i - 1) + 4 * b;
        float *ux = x + W * i + 4 * b, *uy = y + W * i + 4 * b, *uz = z + W * i + 4 * b;
        FourFloats ax = FourFloats::Load(lx), ay = FourFloats::Load(ly), az = FourFloats::Load(lz);
        FourFloats bx = FourFloats::Load(ux), by = FourFloats::Load(uy), bz = FourFloats::Load(uz);
        FourFloats mx, my, mz;
        LaneMove(ax - bx, ay - by, az - bz, seg[b], share, mx, my, mz);
        if (!fromBase) {
            (ax - mx).Store(lx);
            (ay - my).Store(ly);
            (az - mz).Store(lz);
        }
        (bx + mx).Store(ux);
        (by + my).Store(uy);
        (bz + mz).Store(uz);
    }
}

// The pair directions and lengths of W ropes from their points, as MeasurePairs finds them one
// rope at a time, into each rope's buffer.
template <size_t W>
void MeasureLanes(std::span<PointData> ropes, const float* x, const float* y, const float* z, size_t n,
                  float* scratch) {
    const FourFloats one = FourFloats::All(1), zero = FourFloats::All(0);
    float* dx = scratch;
    float* dy = dx + W;
    float* dz = dy + W;
    float* len = dz + W;
    for (size_t i = 0; i + 1 < n; ++i) {
        for (size_t b = 0; b < W / 4; ++b) {
            const size_t lower = W * i + 4 * b, upper = lower + W;
            FourFloats ex = FourFloats::Load(x + upper) - FourFloats::Load(x + lower);
            FourFloats ey = FourFloats::Load(y + upper) - FourFloats::Load(y + lower);
            FourFloats ez = FourFloats::Load(z + upper) - FourFloats::Load(z + lower);
            FourFloats l = Sqrt(ex * ex + ey * ey + ez * ez);
            FourFloats inverse = one / l;
            FourFloats apart = IsPositive(l);
            Select(apart, ex * inverse, zero).Store(dx + 4 * b);
            Select(apart, ey * inverse, one).Store(dy + 4 * b);
            Select(apart, ez * inverse, zero).Store(dz + 4 * b);
            l.Store(len + 4 * b);
        }
        for (size_t lane = 0; lane < ropes.size(); ++lane) {
            std::vector<TwinPointData>& twins = *ropes[lane].TwinPointDatas;
            if (i < twins.size()) twins[i] = {{dx[lane], dy[lane], dz[lane]}, len[lane]};
        }
    }
}

// The points of W ropes of n points side by side in the solver's scratch: point i of lane r at
// [W * i + r] of each array. Lanes past the last rope repeat it; their results are dropped.
template <size_t W>
struct Lanes {
    size_t n;
    float *x, *y, *z;    // positions
    float *ox, *oy, *oz; // previous positions
    float* keep;         // drag factors
    float* room;         // 4 W floats to measure in
    float seg[W], fallX[W], fallY[W], fallZ[W], floor[W];

    Lanes(size_t points, std::vector<float>& scratch) : n(points) {
        scratch.resize(7 * W * n + 4 * W);
        x = scratch.data();
        y = x + W * n;
        z = y + W * n;
        ox = z + W * n;
        oy = ox + W * n;
        oz = oy + W * n;
        keep = oz + W * n;
        room = keep + W * n;
    }

    static PointData& Rope(std::span<PointData> ropes, size_t lane) {
        return ropes[std::min(lane, ropes.size() - 1)];
    }
};

// Each rope's points, drag factors, segment length, fall and floor into its lane.
template <size_t W>
void LoadLanes(std::span<PointData> ropes, float deltaTime, Lanes<W>& l) {
    for (size_t lane = 0; lane < W; ++lane) {
        PointData& rope = Lanes<W>::Rope(ropes, lane);
        const PhysicsSegment* s = rope.PhysicsSegments->data();
        const float* table = DragTable(rope);
        const glm::vec3 fall = rope.Gravity * deltaTime;
        l.seg[lane] = SegmentLength(rope);
        l.fallX[lane] = fall.x;
        l.fallY[lane] = fall.y;
        l.fallZ[lane] = fall.z;
        l.floor[lane] = rope.MinY;
        for (size_t i = 0; i < l.n; ++i) {
            const size_t at = W * i + lane;
            l.x[at] = s[i].PosNow.x;
            l.y[at] = s[i].PosNow.y;
            l.z[at] = s[i].PosNow.z;
            l.ox[at] = s[i].PosOld.x;
            l.oy[at] = s[i].PosOld.y;
            l.oz[at] = s[i].PosOld.z;
            l.keep[at] = table ? table[i] : DragFactor(rope, i, l.n);
        }
    }
}

// Integrate, four lanes at a time.
template <size_t W>
void IntegrateLanes(Lanes<W>& l) {
    for (size_t b = 0; b < W / 4; ++b) {
        const FourFloats fx = FourFloats::Load(l.fallX + 4 * b), fy = FourFloats::Load(l.fallY + 4 * b),
                         fz = FourFloats::Load(l.fallZ + 4 * b);
        const FourFloats minY = FourFloats::Load(l.floor + 4 * b);
        for (size_t i = 0; i < l.n; ++i) {
            const size_t at = W * i + 4 * b;
            FourFloats nowX = FourFloats::Load(l.x + at), nowY = FourFloats::Load(l.y + at),
                       nowZ = FourFloats::Load(l.z + at);
            FourFloats k = FourFloats::Load(l.keep + at);
            FourFloats nextX = nowX + (nowX - FourFloats::Load(l.ox + at)) * k + fx;
            FourFloats nextY = nowY + (nowY - FourFloats::Load(l.oy + at)) * k + fy;
            FourFloats nextZ = nowZ + (nowZ - FourFloats::Load(l.oz + at)) * k + fz;
            nowX.Store(l.ox + at);
            nowY.Store(l.oy + at);
            nowZ.Store(l.oz + at);
            nextX.Store(l.x + at);
            Max(nextY, minY).Store(l.y + at);
            nextZ.Store(l.z + at);
        }
    }
}

// The constraint passes on the pinned ropes. Pass k may work on pair i as soon as pass k - 1 is
// done with pair i + 1, so all passes run together, each two pairs behind the one before; every
// pair still sees exactly the values it would see with one pass after the other, while the
// passes' chains of square roots and divisions overlap.
template <size_t W>
void ConstrainLanes(std::span<PointData> ropes, int passes, Lanes<W>& l) {
    for (size_t lane = 0; lane < W; ++lane) { // the pinned base
        const glm::vec3 start = Lanes<W>::Rope(ropes, lane).StartPoint;
        l.x[lane] = start.x;
        l.y[lane] = start.y;
        l.z[lane] = start.z;
    }
    FourFloats segLength[W / 4];
    for (size_t b = 0; b < W / 4; ++b)
        segLength[b] = FourFloats::Load(l.seg + 4 * b);
    const size_t steps = (l.n - 1) + 2 * static_cast<size_t>(passes - 1);
    for (size_t t = 1; t <= steps; ++t) {
        for (size_t k = 0; k < static_cast<size_t>(passes) && 2 * k < t; ++k) {
            const size_t i = t - 2 * k;
            if (i < l.n) PullLanes<W>(l.x, l.y, l.z, i, segLength);
        }
    }
}

// The lanes' points back into their ropes.
template <size_t W>
void StoreLanes(std::span<PointData> ropes, const Lanes<W>& l) {
    for (size_t lane = 0; lane < ropes.size(); ++lane) {
        Pin(ropes[lane]);
        PhysicsSegment* s = ropes[lane].PhysicsSegments->data();
        for (size_t i = 1; i < l.n; ++i) {
            const size_t at = W * i + lane;
            s[i].PosNow = {l.x[at], l.y[at], l.z[at]};
            s[i].PosOld = {l.ox[at], l.oy[at], l.oz[at]};
        }
    }
}

// Simulate for up to W ropes of the same shape (n >= 2 points, passes >= 1), side by side: the
// integration step, then the constraint passes; with `measure`, then also their pair directions
// and lengths.
template <size_t W>
void StepLanes(std::span<PointData> ropes, float deltaTime, std::vector<float>& scratch, bool measure) {
    Lanes<W> lanes(ropes[0].PhysicsSegments->size(), scratch);
    LoadLanes<W>(ropes, deltaTime, lanes);
    IntegrateLanes<W>(lanes);
    ConstrainLanes<W>(ropes, ropes[0].ConstApplyCount, lanes);
    StoreLanes<W>(ropes, lanes);
    if (measure) MeasureLanes<W>(ropes, lanes.x, lanes.y, lanes.z, lanes.n, lanes.room);
}

// The item's rotation on the rope: up along the rope, forward along `side`, which is at right
// angles to it. The same as the look rotation with that forward and up axis, built directly.
glm::quat ItemRotation(glm::vec3 side, glm::vec3 up) {
    float len2 = glm::dot(side, side);
    if (!(len2 >= 1e-12f)) return glm::identity<glm::quat>();
    glm::vec3 forward = side * (1.0f / std::sqrt(len2));
    glm::vec3 right = glm::cross(up, forward);
    // The rotation of the basis (right, up, forward). Mostly the pile stands within 120 degrees
    // of unturned, where the real part is at least a half and gives the others directly.
    const float trace = right.x + up.y + forward.z;
    if (trace > 0) {
        const float w = 0.5f * std::sqrt(trace + 1.0f);
        const float scale = 0.25f / w;
        return glm::quat(w, (up.z - forward.y) * scale, (forward.x - right.z) * scale,
                         (right.y - up.x) * scale);
    }
    return glm::quat_cast(glm::mat3(right, up, forward));
}

} // namespace

void RopeSolver::Simulate(PointData& data, float deltaTime) {
    if (data.PhysicsSegments->size() < 2) return;
    Integrate(data, deltaTime);
    const float segLength = SegmentLength(data); // the length asked for when the step began
    for (int pass = 0; pass < data.ConstApplyCount; ++pass)
        Constraints(data, segLength);
}

void RopeSolver::Constraints(PointData& data, float segLength) {
    std::vector<PhysicsSegment>& segments = *data.PhysicsSegments;
    const size_t n = segments.size();
    if (n == 0) return;
    Pin(data);
    if (n < 2) return;
    PhysicsSegment* s = segments.data();
    PullFromBase(s[0].PosNow, s[1].PosNow, segLength);
    for (size_t i = 2; i < n; ++i)
        PullPair(s[i - 1].PosNow, s[i].PosNow, segLength);
}

bool RopeSolver::ComputeOffsetPoints(PointData& data) {
    MeasurePairs(data);
    return LayItems(data);
}

void RopeSolver::MeasurePairs(PointData& data) {
    const std::vector<PhysicsSegment>& segments = *data.PhysicsSegments;
    std::vector<TwinPointData>& twins = *data.TwinPointDatas;
    const size_t pairs = std::min(segments.empty() ? 0 : segments.size() - 1, twins.size());
    for (size_t i = 0; i < pairs; ++i) {
        glm::vec3 d = segments[i + 1].PosNow - segments[i].PosNow;
        float len = glm::length(d);
        twins[i].Direction = len > 0 ? d * (1.0f / len) : glm::vec3(0, 1, 0);
        twins[i].Length = len;
    }
}

bool RopeSolver::LayItems(PointData& data) {
    const std::vector<PhysicsSegment>& segments = *data.PhysicsSegments;
    const std::vector<TwinPointData>& twins = *data.TwinPointDatas;
    std::vector<OffsetPoint>& offsets = *data.OffsetPoints;
    const size_t pairs = std::min(segments.empty() ? 0 : segments.size() - 1, twins.size());
    // Up the rope pair by pair; each pair takes the items whose height lies within it, bottom
    // first. An item exactly at a pair's end stays on that pair.
    float height = 0; // of the next item along the rope
    float below = 0;  // rope length below pair i
    size_t k = 0;
    for (size_t i = 0; i < pairs && k < offsets.size(); ++i) {
        const float end = below + twins[i].Length;
        if (height <= end) {
            const glm::vec3 dir = twins[i].Direction;
            const glm::quat turn = ItemRotation(glm::cross(data.Forward, dir), dir);
            do {
                OffsetPoint& point = offsets[k];
                point.Position = segments[i].PosNow + dir * (height - below);
                point.Rotation = turn;
                height += point.VerticalSize;
                ++k;
            } while (k < offsets.size() && height <= end);
        }
        below = end;
    }
    // The rope is too short when items are left: they keep their last placement.
    const bool placedAll = k == offsets.size();
    if (data.NotEnoughLength) *data.NotEnoughLength = !placedAll;
    return placedAll;
}

namespace {

// The requests that SimulateBatch steps side by side with others of their shape.
bool StepsInLanes(const PointData& data) {
    return data.PhysicsSegments->size() >= 2 && data.ConstApplyCount > 0;
}

// SimulateBatch; with `measure`, the ropes stepped side by side also get their pairs measured.
void StepBatch(std::span<PointData> batch, float deltaTime, std::vector<float>& scratch, bool measure) {
    for (size_t first = 0; first < batch.size();) {
        PointData& data = batch[first];
        if (!StepsInLanes(data)) {
            RopeSolver::Simulate(data, deltaTime);
            ++first;
            continue;
        }
        size_t end = first + 1;
        while (end < batch.size() && end - first < 8 && SameShape(data, batch[end]))
            ++end;
        // Eight lanes overlap the work of two blocks of four; up to four ropes need only one.
        if (end - first > 4)
            StepLanes<8>(batch.subspan(first, end - first), deltaTime, scratch, measure);
        else
            StepLanes<4>(batch.subspan(first, end - first), deltaTime, scratch, measure);
        first = end;
    }
}

} // namespace

void RopeSolver::SimulateBatch(std::span<PointData> batch, float deltaTime, std::vector<float>& scratch) {
    StepBatch(batch, deltaTime, scratch, false);
}

void RopeSolver::ProcessBatch(std::span<PointData> batch, float deltaTime, std::vector<float>& scratch) {
    StepBatch(batch, deltaTime, scratch, true);
    for (PointData& data : batch) {
        if (StepsInLanes(data))
            LayItems(data); // its pairs were measured with its step
        else
            ComputeOffsetPoints(data);
        if (data.Callback) data.Callback();
    }
}

} // namespace mq
