// Start-up cost of the procedural content: road pieces, textures, and the whole model library.
#include <benchmark/benchmark.h>

#include "content/models/Models.h"
#include "content/models/RoadMeshes.h"
#include "content/textures/ProceduralTextures.h"

static void BM_RoadTileMesh(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(RoadTileMesh());
}
BENCHMARK(BM_RoadTileMesh);

static void BM_CornerTileMesh(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(CornerTileMesh());
}
BENCHMARK(BM_CornerTileMesh);

static void BM_AsphaltTexture(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ProceduralTextures::Asphalt());
}
BENCHMARK(BM_AsphaltTexture);

static void BM_FacadeTexture(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ProceduralTextures::BlockFacade());
}
BENCHMARK(BM_FacadeTexture);

// One iteration only: the library is built once and cached, so this is the first-use cost of
// every model (and of the shared materials' textures).
static void BM_BuildWholeModelLibrary(benchmark::State& state) {
    std::size_t triangles = 0;
    for (auto _ : state) {
        for (const std::string& name : ModelNames())
            for (const ModelPart& p : GetModel(name).parts)
                if (p.mesh) triangles += p.mesh->indices.size() / 3;
    }
    state.counters["models"] = static_cast<double>(ModelNames().size());
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_BuildWholeModelLibrary)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
