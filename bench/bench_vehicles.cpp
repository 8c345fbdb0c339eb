// The vehicles: the once-a-second goal tracker during a run (heap allocations per call and per
// frame), and loading the selection screen with a card and a model for every vehicle.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/HeadlessGame.h"
#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ConstantVariables.h"
#include "game/core/GameStatistics.h"
#include "game/progression/LaunchNotification.h"
#include "game/progression/NotificationHandler.h"
#include "game/progression/PlayerList.h"
#include "game/progression/PlayerPresfManager.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/ScriptedFinger.h"

namespace {
// A returning player's fresh launch: the main screen (which makes the notification object with the
// roster and the tracker), then what the benchmark loads.
void Launch() {
    HeadlessGame::Relaunch();
    HeadlessGame::Load(ConstantVariables::MainScene_Name);
}

// The tracker's look at every vehicle, as it runs once a second in a run.
void BM_TrackStatus(benchmark::State& state) {
    HeadlessGame& g = TheGame();
    Launch();
    g.Load(ConstantVariables::EndlessScene_Name);
    NotificationHandler* tracker = NotificationHandler::instance.get();
    const std::int64_t before = alloc_counter::Count();
    long long calls = 0;
    for (auto _ : state) {
        tracker->TrackStatus();
        ++calls;
    }
    state.counters["allocs_per_call"] =
        static_cast<double>(alloc_counter::Count() - before) / static_cast<double>(calls);
    state.counters["vehicles"] = PlayerList::instance ? PlayerList::instance->Count() : 0;
}
BENCHMARK(BM_TrackStatus)->Unit(benchmark::kNanosecond);

// Ten seconds of a run, so ten of the tracker's calls fall inside, with the tracker on (1) and
// stopped (0): the difference is what the tracker adds to a frame. (What the run itself allocates
// on some frames is the run's.)
void BM_RunFrameWithTracker(benchmark::State& state) {
    HeadlessGame& g = TheGame();
    Launch();
    g.Load(ConstantVariables::EndlessScene_Name);
    if (state.range(0) == 0) NotificationHandler::instance->CancelInvoke("TrackStatus");
    ScriptedFinger finger;
    DriveFrames(finger, 300);  // starts done, a first corner taken, pools warm
    MeasureDrivenFrames(state, finger);
    state.counters["tracker_on"] = NotificationHandler::instance->IsInvoking("TrackStatus");
}
BENCHMARK(BM_RunFrameWithTracker)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(600)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// A vehicle won during a run: the tracker finds the goal, the panel comes with the vehicle's model
// and its text, and later goes. Heap allocations of one announcement, in the run scene.
void BM_AnnounceAVehicle(benchmark::State& state) {
    HeadlessGame& g = TheGame();
    Launch();
    g.Load(ConstantVariables::EndlessScene_Name);
    NotificationHandler* tracker = NotificationHandler::instance.get();
    LaunchNotification* panel = LaunchNotification::instance.get();
    GameStatistics::Perfect_Drifts_X_Times = 1000;  // vehicle 2's goal reached
    std::int64_t counted = 0;
    long long n = 0;
    const auto announce = [&] {
        PlayerPresfManager::Prefs_SetPlayerStats(2, PlayerStatsEnum::locked);
        tracker->isNotificationInProgress = 0;
        panel->unlockPlayerIndex.clear();
        const std::int64_t before = alloc_counter::Count();
        alloc_counter::Trap(std::getenv("CL_ALLOC_TRAP") != nullptr && n > 0);
        tracker->TrackStatus();  // the panel comes
        panel->OnReturnBack();   // and goes
        alloc_counter::Trap(false);
        counted += alloc_counter::Count() - before;
        // In play the slide is over long before the next vehicle: no slide piles up on another.
        Tween::Cancel(panel->notificationRectTransform->gameObject());
        World::Get().Frame(1.f / 60.f);
    };
    for (int i = 0; i < 3; ++i) announce();  // warm
    counted = 0;
    for (auto _ : state) {
        announce();
        ++n;
    }
    state.counters["allocs_per_announcement"] = static_cast<double>(counted) / static_cast<double>(n);
}
BENCHMARK(BM_AnnounceAVehicle)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_LoadPlayerSelection(benchmark::State& state) {
    HeadlessGame& g = TheGame();
    Launch();
    g.Load(ConstantVariables::PlayerSelectionScene_Name);  // the first load builds the shared meshes
    for (auto _ : state) g.Load(ConstantVariables::PlayerSelectionScene_Name);
    state.counters["objects"] = static_cast<double>(World::Get().ObjectCount());
    state.counters["interface_meshes"] = static_cast<double>(g.render.frame.interfaceMeshes.size());
}
BENCHMARK(BM_LoadPlayerSelection)->Unit(benchmark::kMillisecond);

void BM_LoadMainScreen(benchmark::State& state) {
    HeadlessGame& g = TheGame();
    Launch();
    for (auto _ : state) g.Load(ConstantVariables::MainScene_Name);
    state.counters["objects"] = static_cast<double>(World::Get().ObjectCount());
}
BENCHMARK(BM_LoadMainScreen)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
