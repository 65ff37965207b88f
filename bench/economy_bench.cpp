// Cost of the value helpers that run every frame: curve evaluation (the carried-pile drag
// curve, per point per frame) and the short number texts of the displays.
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/anim/curve.h"
#include "engine/core/decimal.h"
#include "game/core/helpers/number_text.h"

using namespace mq;

namespace {
Curve MakeCurve(int keys) {
    std::vector<CurveKey> k;
    for (int i = 0; i < keys; ++i)
        k.push_back({static_cast<float>(i), static_cast<float>(i * i), 0.5f, 1.5f});
    return Curve(std::move(k));
}

void ReportAllocations(benchmark::State& state, long long before) {
    state.counters["allocs/op"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - before) / state.iterations());
}
} // namespace

// One evaluation of a curve with the given number of keys, at times spread over it.
static void BM_CurveEvaluate(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    const Curve curve = MakeCurve(keys);
    float t = 0.0f, step = static_cast<float>(keys) / 997.0f, sum = 0.0f;
    long long before = bench::AllocationCount();
    for (auto _ : state) {
        sum += curve.Evaluate(t);
        t += step;
        if (t > static_cast<float>(keys)) t = -0.5f;
    }
    benchmark::DoNotOptimize(sum);
    ReportAllocations(state, before);
}
BENCHMARK(BM_CurveEvaluate)->Arg(2)->Arg(8)->Arg(64);

static void BM_ToShortString(benchmark::State& state) {
    uint64_t v = 1;
    long long before = bench::AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Extantions::ToShortString(v));
        v = v * 7 + 13;
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_ToShortString);

static void BM_SquashedString(benchmark::State& state) {
    uint64_t v = 1;
    long long before = bench::AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(AddOns::SquashedString(v));
        v = v * 7 + 13;
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_SquashedString);

static void BM_DecimalFromFloat(benchmark::State& state) {
    float f = 1.0f;
    long long before = bench::AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Decimal::FromFloat(f).TruncateToUInt64());
        f = f * 1.37f + 0.5f;
        if (f > 1e20f) f = 1.0f;
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_DecimalFromFloat);
