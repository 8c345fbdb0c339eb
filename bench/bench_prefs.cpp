// Cost of the preference store: reads from memory, writes through to SQLite.
#include "engine/core/Debug.h"
#include "engine/prefs/PlayerPrefs.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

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

// Times each iteration's body; the slowest one is what a frame may meet.
template <class Body>
void TimeEach(benchmark::State& state, Body&& body) {
    using Clock = std::chrono::steady_clock;
    double slowest = 0.0;
    std::int64_t over = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        body();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        slowest = std::max(slowest, ms);
        over += ms > 1.0;
    }
    state.counters["slowest_ms"] = slowest;
    // On a loaded machine the scheduler alone makes a few; a write that waits for the disk or a
    // lock makes many.
    state.counters["over_1ms"] = static_cast<double>(over);
}

// One committed write per iteration (WAL, synchronous NORMAL).
void BM_SetIntChanging(benchmark::State& state) {
    TempStore store;
    int value = 0;
    TimeEach(state, [&] { PlayerPrefs::SetInt("coins", ++value); });
}
BENCHMARK(BM_SetIntChanging)->Unit(benchmark::kMicrosecond);

// Another process holds the store's write lock for the whole run: each change waits in memory and
// each set retries the waiting ones, without waiting for the lock.
class LockHolder {
public:
    explicit LockHolder(const fs::path& file) {
        int ready[2], stop[2];
        if (pipe(ready) != 0 || pipe(stop) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(stop[1]);
            sqlite3* db = nullptr;
            char byte = 1;
            if (sqlite3_open(file.c_str(), &db) != SQLITE_OK ||
                sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
                byte = 0;
            if (write(ready[1], &byte, 1) != 1) _exit(1);
            while (read(stop[0], &byte, 1) > 0) {}
            _exit(0);
        }
        close(ready[1]);
        close(stop[0]);
        stop_ = stop[1];
        char byte = 0;
        held_ = read(ready[0], &byte, 1) == 1 && byte == 1;
        close(ready[0]);
    }
    ~LockHolder() {
        if (stop_ >= 0) close(stop_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    bool held() const { return held_; }

private:
    pid_t pid_ = -1;
    int stop_ = -1;
    bool held_ = false;
};

void BM_SetIntWhileAnotherProcessHoldsTheLock(benchmark::State& state) {
    TempStore store;
    PlayerPrefs::SetInt("coins", 0);
    for (int i = 0; i < 60; ++i) PlayerPrefs::SetInt("key" + std::to_string(i), i);
    LockHolder other(PlayerPrefs::Location());
    if (!other.held()) {
        state.SkipWithError("the other process could not take the lock");
        return;
    }
    int value = 0;
    TimeEach(state, [&] { PlayerPrefs::SetInt("coins", ++value % 50); });
    state.counters["waiting"] = static_cast<double>(PlayerPrefs::PendingWrites());
}
BENCHMARK(BM_SetIntWhileAnotherProcessHoldsTheLock)->Unit(benchmark::kMicrosecond);

// The call the game makes every frame: nothing waits, nothing is written.
void BM_SaveWithNothingWaiting(benchmark::State& state) {
    TempStore store;
    PlayerPrefs::SetInt("coins", 1);
    for (auto _ : state) PlayerPrefs::Save();
}
BENCHMARK(BM_SaveWithNothingWaiting);

// The end of a stage: a few changes, then a checkpoint asked for (it runs off the game thread).
void BM_StageEndCheckpoint(benchmark::State& state) {
    TempStore store;
    for (int i = 0; i < 60; ++i) PlayerPrefs::SetInt("key" + std::to_string(i), i);
    int stage = 0;
    TimeEach(state, [&] {
        PlayerPrefs::SetInt("stage_Index", ++stage);
        PlayerPrefs::SetInt("totalCoins", stage * 3);
        PlayerPrefs::Checkpoint();
    });
}
BENCHMARK(BM_StageEndCheckpoint)->Unit(benchmark::kMicrosecond);

void BM_SetStringChanging(benchmark::State& state) {
    TempStore store;
    std::string text(static_cast<std::size_t>(state.range(0)), 'a');
    for (auto _ : state) {
        text[0] = static_cast<char>('a' + (text[0] - 'a' + 1) % 26);
        PlayerPrefs::SetString("progress", text);
    }
}
BENCHMARK(BM_SetStringChanging)->Arg(16)->Arg(4096)->Unit(benchmark::kMicrosecond);

// Start-up cost: open, validate (the full integrity check) and load a store of N keys.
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
