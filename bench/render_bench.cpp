// Per-frame cost of the headless half of drawing: gathering what to draw from the scene, and
// recording an interface's shapes, text and icons.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/alloc_counter.h"
#include "engine/render/camera.h"
#include "engine/render/draw2d.h"
#include "engine/render/draw_list.h"
#include "engine/render/font.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"

using namespace mq;

namespace {

// Measures two kinds of drawing work that need no window: collecting a scene's props into a draw
// list, and recording interface shapes into a vertex buffer. Both benchmarks do their work once
// untimed, so that the reused list or buffer has grown, then sample the allocation count and
// repeat the work in the timed loop. The sample is passed here after the loop, where the
// difference is divided by the iterations.
void ReportAllocations(benchmark::State& state, long long before) {
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - before) / state.iterations());
}

// Rows of props under groups, one group in eight switched off, every fourth prop casting a
// shadow, a few see-through ones: roughly a built-up level's proportions.
void BuildProps(Scene& scene, int count) {
    scene.CreateNode("Camera")->AddComponent<Camera>();
    scene.CreateNode("Sun")->AddComponent<Light>();
    auto material = std::make_shared<Material>();
    auto glass = std::make_shared<Material>();
    glass->colour.w = 0.5f;
    Node* group = nullptr;
    for (int i = 0; i < count; ++i) {
        if (i % 50 == 0) {
            group = scene.CreateNode("Group");
            // Groups hold 50 props, and the last of every eight is off: props 350 to 399 are the
            // first such block. With 1,000 props that is 2 groups of 20, or 100 props.
            group->SetActive((i / 50) % 8 != 7);
        }
        Node* n = scene.CreateNode("Prop", group);
        // Fills a grid 40 wide, one unit apart: prop 85 lands at x 5, z 2.
        n->GetTransform().SetLocalPosition({static_cast<float>(i % 40), 0.5f, static_cast<float>(i / 40)});
        auto* r = n->AddComponent<MeshRenderer>();
        r->shape = static_cast<PrimitiveShape>(i % static_cast<int>(PrimitiveShape::COUNT));
        // Two materials are shared by all props. Multiples of 16 are also multiples of 4, so every
        // glass prop casts a shadow too.
        r->material = i % 16 == 0 ? glass : material;
        r->castsShadow = i % 4 == 0;
    }
}

} // namespace

static void BM_CollectDrawList(benchmark::State& state) {
    Scene scene;
    BuildProps(scene, static_cast<int>(state.range(0)));
    DrawList list;
    CollectDrawList(scene, list);
    long long before = bench::AllocationCount();
    for (auto _ : state) {
        CollectDrawList(scene, list);
        benchmark::DoNotOptimize(list.opaque.data());
    }
    ReportAllocations(state, before);
    // Counts every prop created, including those under switched-off groups.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CollectDrawList)->Arg(1000)->Arg(4000);

// A busy interface frame: a dozen icons, labels with changing numbers, ring and bar fills,
// buttons with rounded corners.
static void BM_RecordInterface(benchmark::State& state) {
    std::string error;
    auto font = Font::Load(std::string(Font::DEFAULT_PATH), error);
    if (!font) {
        state.SkipWithError(error.c_str());
        return;
    }
    Draw2D draw;
    // Passes a plain pointer; the font is declared before the recorder and so outlives it.
    draw.SetFont(font.get());
    int frame = 0;
    auto record = [&] {
        // Starts each frame empty; otherwise the shapes would pile up and every iteration would
        // cost more than the last.
        draw.Clear();
        for (int i = 0; i < static_cast<int>(Icon::COUNT); ++i) {
            glm::vec2 at(60.0f + 70 * i, 60);
            draw.FillRect({at - 30.0f, at + 30.0f}, {0, 0, 0, 0.4f}, 10);
            draw.DrawIcon(static_cast<Icon>(i), at, 48, {1, 0.8f, 0.2f, 1});
        }
        for (int i = 0; i < 10; ++i) {
            char label[32];
            // The number changes each frame, so the text is never the same twice running: frame 3,
            // row 2 gives "23 / 250". The modulo keeps it to three digits, well within the buffer.
            std::snprintf(label, sizeof label, "%d / %d", (frame * 7 + i) % 1000, 250);
            draw.DrawText(label, {100.0f, 200.0f + 30 * i}, 22, {1, 1, 1, 1}, HAlign::Centre, VAlign::Middle);
            // The fills sweep at different speeds, the ring over 100 frames and the bar over 50:
            // at frame 75 they stand at 0.75 and 0.5.
            draw.FillRadial({400.0f, 200.0f + 30 * i}, 8, 12, (frame % 100) / 100.0f, {0.3f, 0.9f, 0.4f, 1});
            draw.FillLinear({{450.0f, 190.0f + 30 * i}, {650.0f, 210.0f + 30 * i}}, (frame % 50) / 50.0f,
                            {0.9f, 0.6f, 0.2f, 1});
        }
        draw.DrawText("{0} fps", {1200, 700}, 18, {1, 1, 1, 1}, HAlign::Right, VAlign::Top);
        ++frame;
    };
    record();
    long long before = bench::AllocationCount();
    for (auto _ : state) {
        record();
        benchmark::DoNotOptimize(draw.Vertices().data());
    }
    ReportAllocations(state, before);
    // The size of the last recorded frame alone, not a sum over the run.
    state.counters["vertices"] = static_cast<double>(draw.Vertices().size());
}
BENCHMARK(BM_RecordInterface);
