// Start-up cost of the synthesized sound bank: every effect, each music loop, and the lot.
#include <benchmark/benchmark.h>

#include <memory>

#include "content/audio/SoundBank.h"

static void BM_BuildAllEffects(benchmark::State& state) {
    for (auto _ : state) {
        SoundBank bank;
        benchmark::DoNotOptimize(bank.Clip("cone_hit"));
    }
}
BENCHMARK(BM_BuildAllEffects)->Unit(benchmark::kMillisecond);

static void BM_BuildMusicLoop(benchmark::State& state) {
    const int theme = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(SoundBank::BuildMusicLoop(theme));
}
BENCHMARK(BM_BuildMusicLoop)->DenseRange(0, SoundBank::kThemeCount - 1)->Unit(benchmark::kMillisecond);

// Everything, one after another on one thread: the worst case if nothing were deferred.
static void BM_BuildEverythingSerial(benchmark::State& state) {
    for (auto _ : state) {
        SoundBank bank;
        for (int t = 0; t < SoundBank::kThemeCount; ++t) benchmark::DoNotOptimize(bank.MusicLoop(t));
    }
}
BENCHMARK(BM_BuildEverythingSerial)->Unit(benchmark::kMillisecond);

// What the game waits for: effects, then the first theme's loop with the rest in the background.
static void BM_StartupWithPreload(benchmark::State& state) {
    for (auto _ : state) {
        auto bank = std::make_unique<SoundBank>();
        bank->StartPreload(SoundBank::PreloadMode::Background);
        benchmark::DoNotOptimize(bank->MusicLoop(0));
        state.PauseTiming();  // the destructor waits for the background builder: not start-up
        bank.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupWithPreload)->Unit(benchmark::kMillisecond);
