// The endless scene: loading it (a stage change reloads it) and one headless frame with the
// whole track laid and the car driving, gathered for the headless renderer as --headless does.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/AllocCounter.h"
#include "content/scenes/Scenes.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderGather.h"
#include "engine/ui/Canvas.h"
#include "game/core/ConstantVariables.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "platform/headless/HeadlessRenderer.h"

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

void BM_EndlessFrame(benchmark::State& state) {
    Game& g = TheGame();
    g.Load();
    for (int i = 0; i < 60; ++i) World::Get().Frame(1.f / 60.f);  // starts done, pools warm
    const long long before = alloc_counter::count;
    long long frames = 0;
    alloc_counter::trap = std::getenv("CL_ALLOC_TRAP") != nullptr;
    for (auto _ : state) {
        World::Get().Frame(1.f / 60.f);
        ++frames;
    }
    alloc_counter::trap = false;
    state.counters["allocs_per_frame"] = static_cast<double>(alloc_counter::count - before) / static_cast<double>(frames);
    state.counters["draws"] = g.render.renderer.LastFrame().opaque + g.render.renderer.LastFrame().transparent;
}
BENCHMARK(BM_EndlessFrame)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
