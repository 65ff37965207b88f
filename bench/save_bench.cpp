#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/store/pref_store.h"

namespace {

namespace fs = std::filesystem;

// A level document's size; two versions alternate so every flush writes a changed value.
std::string Document(char fill) {
    return std::string(20 * 1024, fill);
}

void FlushLevelDocument(benchmark::State& state, mq::PrefStore store) {
    const std::string docs[2] = {Document('a'), Document('b')};
    size_t i = 0;
    for (auto _ : state) {
        store.SetString("__Level_Save_0", docs[i++ & 1]);
        if (!store.Flush()) state.SkipWithError("flush failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 20 * 1024);
}

void BM_PrefStoreFlush20KB_File(benchmark::State& state) {
    std::string dir = (fs::temp_directory_path() / "marquee_bench_XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no temporary directory");
        return;
    }
    FlushLevelDocument(state, mq::PrefStore::Open(dir));
    fs::remove_all(dir);
}
BENCHMARK(BM_PrefStoreFlush20KB_File);

void BM_PrefStoreFlush20KB_Memory(benchmark::State& state) {
    FlushLevelDocument(state, mq::PrefStore::OpenInMemory());
}
BENCHMARK(BM_PrefStoreFlush20KB_Memory);

} // namespace
