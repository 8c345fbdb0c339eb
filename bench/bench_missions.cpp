// The mission scenes: loading a level (the whole finite track is laid at its start) and one
// headless frame of it with the car driving the level's corners, gathered for the headless
// renderer as --headless does. The heaviest level is the one with the most objects once loaded.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/HeadlessGame.h"
#include "engine/core/Engine.h"
#include "game/missions/GameManager_Missions.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/ScriptedFinger.h"

namespace {
void LoadLevel(int level) { HeadlessGame::Load("Drift_Mission_" + std::to_string(level)); }

// The level with the most objects once loaded: the one both benchmarks measure.
int HeaviestLevel() {
    static const int level = [] {
        TheGame();
        int best = 1;
        std::size_t most = 0;
        for (int n = 1; n <= 30; ++n) {
            HeadlessGame::Load("Drift_Mission_" + std::to_string(n));
            if (World::Get().ObjectCount() > most) most = World::Get().ObjectCount(), best = n;
        }
        return best;
    }();
    return level;
}

void BM_LoadMissionScene(benchmark::State& state) {
    const int level = state.range(0) > 0 ? static_cast<int>(state.range(0)) : HeaviestLevel();
    LoadLevel(level);  // the first load builds the shared meshes, tables and sounds
    for (auto _ : state) LoadLevel(level);
    state.counters["level"] = level;
    state.counters["objects"] = static_cast<double>(World::Get().ObjectCount());
}
// 0: the heaviest level; then the first level and the last for comparison.
BENCHMARK(BM_LoadMissionScene)->Arg(0)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_MissionFrame(benchmark::State& state) {
    const int level = HeaviestLevel();
    World::Get().Reset();
    ResetGameStatics();
    MainScreen::isHelpShowOnce = true;
    LoadLevel(level);
    // A scripted finger takes every corner on the good line, hits what lies on it and scores.
    ScriptedFinger finger;
    DriveFrames(finger, 90);  // the count before the start, starts done, pools warm
    MeasureDrivenFrames(state, finger);
    const auto* mission = dynamic_cast<const GameManager_Missions*>(GameManager::instance.get());
    state.counters["level"] = level;
    state.counters["corners"] = GameManager::instance ? GameManager::instance->corners : 0;
    state.counters["still_driving"] = mission && !mission->Finished();
}
// 9 s of driving: most of the level's corners, short of its finish.
BENCHMARK(BM_MissionFrame)->Unit(benchmark::kMicrosecond)->Iterations(540)->Repetitions(5)->ReportAggregatesOnly(true);
}  // namespace

BENCHMARK_MAIN();
