// The endless scene: loading it (a stage change reloads it) and one headless frame with the
// whole track laid and the car driving, gathered for the headless renderer as --headless does.
// BM_TwentyCornerDrive counts the heap allocations of every frame of a longer drive; with
// CL_FRAME_LOG set it also writes what each frame was (bench/callgrind-frames reads it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/HeadlessGame.h"
#include "engine/core/Engine.h"
#include "game/core/ConstantVariables.h"
#include "game/core/GameManager.h"
#include "game/core/GameStatics.h"
#include "game/themes/ThemeManager.h"
#include "game/ui/GamePlayScreenButtons.h"
#include "game/ui/MainScreen.h"
#include "game/vehicle/CarController.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/ScriptedFinger.h"

namespace {
// The load happens at the end of the frame that asks for it.
void LoadRun() { HeadlessGame::Load(ConstantVariables::EndlessScene_Name); }

void BM_LoadEndlessScene(benchmark::State& state) {
    TheGame();
    LoadRun();  // first load builds the shared meshes, tables and sounds
    const std::int64_t before = alloc_counter::Count();
    long long loads = 0;
    for (auto _ : state) {
        LoadRun();
        ++loads;
    }
    state.counters["allocs_per_load"] =
        static_cast<double>(alloc_counter::Count() - before) / static_cast<double>(loads);
    state.counters["objects"] = static_cast<double>(World::Get().ObjectCount());
}
BENCHMARK(BM_LoadEndlessScene)->Unit(benchmark::kMillisecond);

// Every repetition starts like a fresh launch: statics back to their start values.
void FreshRun() {
    World::Get().Reset();
    ResetGameStatics();
    MainScreen::isHelpShowOnce = true;
}

void BM_EndlessFrame(benchmark::State& state) {
    HeadlessGame& g = TheGame();
    FreshRun();
    LoadRun();
    // A scripted finger takes every corner, so the run goes on: corners, rows laid and dropped,
    // perfect drifts, stage ends.
    ScriptedFinger finger;
    DriveFrames(finger, 60);  // starts done, pools warm
    MeasureDrivenFrames(state, finger);
    state.counters["draws"] = g.render.renderer.LastFrame().opaque + g.render.renderer.LastFrame().transparent;
    state.counters["corners"] = CarController::totalTurns;
    state.counters["scene_is_run"] = SceneManager::GetActiveScene().name == ConstantVariables::EndlessScene_Name;
}
// 10 s of driving from a fresh launch: four or five corners, short of the stage end.
BENCHMARK(BM_EndlessFrame)->Unit(benchmark::kMicrosecond)->Iterations(600)->Repetitions(5)->ReportAggregatesOnly(true);

// The same drive on a late stage in a night theme, as the next stage of a run starts: corners of
// every style, so every kind of scripted piece is on the road (containers falling, lanes sinking,
// cubes hovering and scoring, lit perfect lanes, the flickering theme lamp, side steering).
void BM_EndlessFrameAllScripts(benchmark::State& state) {
    HeadlessGame& g = TheGame();
    FreshRun();
    PlayerPrefs::SetInt("stage_Index", 13);  // past the stage tables: styles drawn from all
    PlayerPrefs::SetInt("upgrade_CurrentScore", 100);
    ThemeManager::currentTheme = 6;
    CarController::levelCompleted_Flag = true;  // the next stage of a run keeps its theme
    LoadRun();
    ScriptedFinger finger;
    for (int i = 0; i < 60; ++i) {
        finger.Feed();
        World::Get().Frame(1.f / 60.f);
    }
    const std::int64_t before = alloc_counter::Count();
    long long frames = 0;
    for (auto _ : state) {
        finger.Feed();
        World::Get().Frame(1.f / 60.f);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(alloc_counter::Count() - before) / static_cast<double>(frames);
    state.counters["draws"] = g.render.renderer.LastFrame().opaque + g.render.renderer.LastFrame().transparent;
    state.counters["corners"] = CarController::totalTurns;
    state.counters["theme"] = ThemeManager::currentTheme;
    state.counters["scene_is_run"] = SceneManager::GetActiveScene().name == ConstantVariables::EndlessScene_Name;
}
// Short of the stage end at the theme's speed.
BENCHMARK(BM_EndlessFrameAllScripts)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(420)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// What a frame of the drive did, for the per-frame figures.
enum class FrameKind { Steady, Corner, Load };
const char* KindName(FrameKind k) {
    return k == FrameKind::Load ? "load" : k == FrameKind::Corner ? "corner" : "steady";
}

int CornersSoFar() {
    const GameManager* gm = GameManager::instance.get();
    return gm ? gm->GetCorners() : 0;
}

// Twenty corners from a fresh launch of a returning player, over stage ends: at each stage's
// upgrade screen the next stage is asked for as its button does. A frame is a corner frame from
// the one in which a corner is passed (the oldest row dropped, the next one laid) to three frames
// later; a load frame is one that builds a scene and the next one (its starts).
void BM_TwentyCornerDrive(benchmark::State& state) {
    TheGame();
    FreshRun();
    Random::InitState(1);
    std::FILE* log = nullptr;
    if (const char* path = std::getenv("CL_FRAME_LOG")) log = std::fopen(path, "w");
    const auto firstFrame = [&] {  // the first load builds the shared meshes, tables and sounds
        World::Get().Frame(1.f / 60.f);
        if (log) std::fprintf(log, "first\n");
    };
    for (auto _ : state) {
        SceneManager::LoadScene(ConstantVariables::EndlessScene_Name);
        firstFrame();
        firstFrame();
        ScriptedFinger finger;
        std::vector<int> perFrame[3];
        std::int64_t loadAllocs = 0;
        int corners = 0, loads = 0, afterCorner = 99, afterLoad = 99, frames = 0;
        int lastCorners = CornersSoFar();
        while (corners < 20 && frames < 20000) {
            if (GamePlayScreenButtons* d = GamePlayScreenButtons::instance.get();
                d && d->GameUpgradeScreen && d->GameUpgradeScreen->activeInHierarchy() && !World::Get().LoadPending())
                d->playNextLevelButtonListner();
            const bool loading = World::Get().LoadPending();
            finger.Feed();
            const std::int64_t before = alloc_counter::Count();
            World::Get().Frame(1.f / 60.f);
            const int n = static_cast<int>(alloc_counter::Count() - before);
            ++frames;
            if (loading) {
                afterLoad = 0;
                ++loads;
                lastCorners = CornersSoFar();
            } else {
                ++afterLoad;
            }
            const int now = CornersSoFar();
            if (now > lastCorners) {
                corners += now - lastCorners;
                afterCorner = 0;
            } else {
                ++afterCorner;
            }
            lastCorners = now;
            const FrameKind kind = afterLoad <= 1     ? FrameKind::Load
                                   : afterCorner <= 3 ? FrameKind::Corner
                                                      : FrameKind::Steady;
            if (kind == FrameKind::Load) loadAllocs += n;
            perFrame[static_cast<int>(kind)].push_back(n);
            if (log) std::fprintf(log, "%s\n", KindName(kind));
        }
        const auto total = [](const std::vector<int>& v) {
            double t = 0;
            for (int n : v) t += n;
            return t;
        };
        const auto worst = [](const std::vector<int>& v) {
            return v.empty() ? 0.0 : static_cast<double>(*std::max_element(v.begin(), v.end()));
        };
        const auto& steady = perFrame[static_cast<int>(FrameKind::Steady)];
        const auto& corner = perFrame[static_cast<int>(FrameKind::Corner)];
        state.counters["corners"] = corners;
        state.counters["frames"] = frames;
        state.counters["stage_loads"] = loads;
        state.counters["allocs_total"] = total(steady) + total(corner);
        state.counters["allocs_worst_frame"] = std::max(worst(steady), worst(corner));
        state.counters["allocs_steady"] = total(steady);
        state.counters["allocs_corner"] = total(corner);
        state.counters["allocs_per_load"] = loads ? static_cast<double>(loadAllocs) / loads : 0.0;
    }
    if (log) std::fclose(log);
}
BENCHMARK(BM_TwentyCornerDrive)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace

BENCHMARK_MAIN();
