// The menus: loading the main screen, loading the endless run with "Gameplay_Essentials" beside
// it (the screen's PLAY), and one headless frame of the main screen with its backdrop, gathered
// for the headless renderer as --headless does.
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
#include "game/ui/MainScreen.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "platform/headless/HeadlessRenderer.h"
#include "tests/support/AllocCounter.h"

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
        // A returning player: the main screen, not the help.
        PlayerPrefs::SetInt("EndlessHighestScore", 100);
        MainScreen::isHelpShowOnce = true;
        AudioSource::SetDevice(&audio);
        World::RegisterSystem(&render);
        RegisterScenes();
    }
    // The load happens at the end of the frame that asks for it.
    static void Load(std::string_view scene) {
        SceneManager::LoadScene(scene);
        World::Get().Frame(1.f / 60.f);
    }
};

Game& TheGame() {
    static Game g;
    return g;
}

void BM_LoadMainScreen(benchmark::State& state) {
    TheGame();
    Game::Load(ConstantVariables::MainScene_Name);  // the first load builds the shared meshes and sounds
    for (auto _ : state) Game::Load(ConstantVariables::MainScene_Name);
    state.counters["objects"] = static_cast<double>(World::Get().ObjectCount());
}
BENCHMARK(BM_LoadMainScreen)->Unit(benchmark::kMillisecond);

// From the main screen, as PLAY does: the run scene and its shared objects in one end of frame.
void BM_LoadRunWithEssentials(benchmark::State& state) {
    TheGame();
    Game::Load(ConstantVariables::EndlessScene_Name);
    for (auto _ : state) {
        state.PauseTiming();
        Game::Load(ConstantVariables::MainScene_Name);
        state.ResumeTiming();
        Game::Load(ConstantVariables::EndlessScene_Name);
    }
    state.counters["scenes"] = SceneManager::sceneCount();
    state.counters["objects"] = static_cast<double>(World::Get().ObjectCount());
}
BENCHMARK(BM_LoadRunWithEssentials)->Unit(benchmark::kMillisecond);

void BM_MainScreenFrame(benchmark::State& state) {
    Game& g = TheGame();
    World::Get().Reset();
    ResetGameStatics();
    Game::Load(ConstantVariables::MainScene_Name);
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
