// The endless scene: loading it (a stage change reloads it) and one headless frame with the
// whole track laid and the car driving, gathered for the headless renderer as --headless does.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "content/scenes/Scenes.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderGather.h"
#include "engine/ui/Canvas.h"
#include "game/core/ConstantVariables.h"
#include "game/core/GameStatics.h"
#include "game/themes/ThemeManager.h"
#include "game/ui/MainScreen.h"
#include "game/vehicle/CarController.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "platform/headless/HeadlessRenderer.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/ScriptedFinger.h"

namespace {
class HeadlessRender : public EngineSystem {
public:
    HeadlessRenderer renderer;
    RenderFrame frame;
    void AfterLateUpdate() override {
        RenderGather::Gather(frame, Screen::width, Screen::height);
        Canvas::BuildDrawList(frame.ui);
        renderer.Render(frame);
    }
};

struct Game {
    HeadlessRender render;
    HeadlessAudioDevice audio;
    Game() {
        Debug::SetQuiet(true);
        Application::platform = RuntimePlatform::Headless;
        Screen::SetSize(540, 960);
        PlayerPrefs::ResetForTests();
        // A returning player: no first-run help slowing the run down.
        PlayerPrefs::SetInt("EndlessHighestScore", 100);
        MainScreen::isHelpShowOnce = true;
        AudioSource::SetDevice(&audio);
        World::RegisterSystem(&render);
        RegisterScenes();
    }
    void Load() {
        SceneManager::LoadScene(ConstantVariables::EndlessScene_Name);
        World::Get().Frame(1.f / 60.f);
    }
};

Game& TheGame() {
    static Game g;
    return g;
}

void BM_LoadEndlessScene(benchmark::State& state) {
    Game& g = TheGame();
    g.Load();  // first load builds the shared meshes, tables and sounds
    for (auto _ : state) g.Load();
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
    Game& g = TheGame();
    FreshRun();
    g.Load();
    // A scripted finger takes every corner, so the run goes on: corners, rows laid and dropped,
    // perfect drifts, stage ends.
    ScriptedFinger finger;
    for (int i = 0; i < 60; ++i) {  // starts done, pools warm
        finger.Feed();
        World::Get().Frame(1.f / 60.f);
    }
    const std::int64_t before = alloc_counter::Count();
    long long frames = 0;
    alloc_counter::Trap(std::getenv("CL_ALLOC_TRAP") != nullptr);
    for (auto _ : state) {
        finger.Feed();
        World::Get().Frame(1.f / 60.f);
        ++frames;
    }
    alloc_counter::Trap(false);
    state.counters["allocs_per_frame"] =
        static_cast<double>(alloc_counter::Count() - before) / static_cast<double>(frames);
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
    Game& g = TheGame();
    FreshRun();
    PlayerPrefs::SetInt("stage_Index", 13);  // past the stage tables: styles drawn from all
    PlayerPrefs::SetInt("upgrade_CurrentScore", 100);
    ThemeManager::currentTheme = 6;
    CarController::levelCompleted_Flag = true;  // the next stage of a run keeps its theme
    g.Load();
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
}  // namespace

BENCHMARK_MAIN();
