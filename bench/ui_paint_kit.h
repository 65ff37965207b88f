#pragma once
// Painting a scene's interface frame after frame, as the window does, for the interface
// benchmarks.
#include <string>

#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/render/draw2d.h"
#include "engine/render/font.h"
#include "engine/ui/ui_painter.h"
#include "engine/ui/ui_system.h"

namespace mq::bench {

// Paints the interface of `ui` once a timed frame, as the window would, and reports the heap
// allocations per frame and the triangles drawn.
inline void PaintFrames(benchmark::State& state, const UiSystem& ui) {
    std::string error;
    auto font = Font::Load(std::string(Font::DEFAULT_PATH), error);
    Draw2D draw;
    draw.SetFont(font.get());
    UiPainter painter;
    for (int warm = 0; warm < 3; ++warm) {
        draw.Clear();
        painter.Paint(ui, nullptr, draw);
    }
    long long before = AllocationCount().load();
    int frames = 0;
    for (auto _ : state) {
        draw.Clear();
        painter.Paint(ui, nullptr, draw);
        ++frames;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(AllocationCount().load() - before) / frames);
    state.counters["triangles"] = benchmark::Counter(static_cast<double>(draw.Indices().size() / 3));
}

} // namespace mq::bench
