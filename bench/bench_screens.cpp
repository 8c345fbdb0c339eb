// The menus: loading the main screen, loading the endless run with "Gameplay_Essentials" beside
// it (the screen's PLAY), and one headless frame of the main screen with its backdrop, gathered
// for the headless renderer as --headless does.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/HeadlessGame.h"
#include "engine/core/Engine.h"
#include "game/core/ConstantVariables.h"
#include "tests/support/AllocCounter.h"

namespace {
void BM_LoadMainScreen(benchmark::State& state) {
    TheGame();
    HeadlessGame::Load(ConstantVariables::MainScene_Name);  // the first load builds the shared meshes and sounds
    for (auto _ : state) HeadlessGame::Load(ConstantVariables::MainScene_Name);
    state.counters["objects"] = static_cast<double>(World::Get().ObjectCount());
}
BENCHMARK(BM_LoadMainScreen)->Unit(benchmark::kMillisecond);

// From the main screen, as PLAY does: the run scene and its shared objects in one end of frame.
void BM_LoadRunWithEssentials(benchmark::State& state) {
    TheGame();
    HeadlessGame::Load(ConstantVariables::EndlessScene_Name);
    for (auto _ : state) {
        state.PauseTiming();
        HeadlessGame::Load(ConstantVariables::MainScene_Name);
        state.ResumeTiming();
        HeadlessGame::Load(ConstantVariables::EndlessScene_Name);
    }
    state.counters["scenes"] = SceneManager::sceneCount();
    state.counters["objects"] = static_cast<double>(World::Get().ObjectCount());
}
BENCHMARK(BM_LoadRunWithEssentials)->Unit(benchmark::kMillisecond);

void BM_MainScreenFrame(benchmark::State& state) {
    HeadlessGame& g = TheGame();
    World::Get().Reset();
    ResetGameStatics();
    HeadlessGame::Load(ConstantVariables::MainScene_Name);
    for (int i = 0; i < 60; ++i) World::Get().Frame(1.f / 60.f);  // starts done
    const std::int64_t before = alloc_counter::Count();
    long long frames = 0;
    for (auto _ : state) {
        World::Get().Frame(1.f / 60.f);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(alloc_counter::Count() - before) / static_cast<double>(frames);
    state.counters["draws"] = g.render.renderer.LastFrame().opaque + g.render.renderer.LastFrame().transparent;
    state.counters["texts"] = g.render.renderer.LastFrame().texts;
}
BENCHMARK(BM_MainScreenFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(600)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
}  // namespace

BENCHMARK_MAIN();
