// Cost of the preference store: reads from memory, writes through to SQLite.
#include "engine/core/Debug.h"
#include "engine/prefs/PlayerPrefs.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

class TempStore {
public:
    TempStore() {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("cl-bench-prefs-" + std::to_string(rd()));
        Debug::SetQuiet(true);
        PlayerPrefs::ResetForTests();
        PlayerPrefs::Open(dir_);
    }
    ~TempStore() {
        PlayerPrefs::ResetForTests();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const fs::path& Dir() const { return dir_; }

private:
    fs::path dir_;
};

void BM_GetInt(benchmark::State& state) {
    TempStore store;
    for (int i = 0; i < 200; ++i) PlayerPrefs::SetInt("key" + std::to_string(i), i);
    for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefs::GetInt("key123"));
}
BENCHMARK(BM_GetInt);

void BM_SetIntSameValue(benchmark::State& state) {
    TempStore store;
    PlayerPrefs::SetInt("coins", 5);
    for (auto _ : state) PlayerPrefs::SetInt("coins", 5);
}
BENCHMARK(BM_SetIntSameValue);

// One committed write per iteration (WAL, synchronous NORMAL).
void BM_SetIntChanging(benchmark::State& state) {
    TempStore store;
    int value = 0;
    for (auto _ : state) PlayerPrefs::SetInt("coins", ++value);
}
BENCHMARK(BM_SetIntChanging)->Unit(benchmark::kMicrosecond);

void BM_SetStringChanging(benchmark::State& state) {
    TempStore store;
    std::string text(static_cast<std::size_t>(state.range(0)), 'a');
    for (auto _ : state) {
        text[0] = static_cast<char>('a' + (text[0] - 'a' + 1) % 26);
        PlayerPrefs::SetString("progress", text);
    }
}
BENCHMARK(BM_SetStringChanging)->Arg(16)->Arg(4096)->Unit(benchmark::kMicrosecond);

// Start-up cost: open, validate (quick_check) and load a store of N keys.
void BM_OpenAndLoad(benchmark::State& state) {
    TempStore store;
    for (int i = 0; i < state.range(0); ++i)
        PlayerPrefs::SetString("key" + std::to_string(i), "value " + std::to_string(i));
    PlayerPrefs::Close();
    for (auto _ : state) {
        PlayerPrefs::ResetForTests();
        PlayerPrefs::Open(store.Dir());
    }
}
BENCHMARK(BM_OpenAndLoad)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
