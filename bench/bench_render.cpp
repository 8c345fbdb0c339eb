// Rendered frames on the software rasteriser (Mesa's llvmpipe here), on the video driver the caller
// chose (the x11 one under Xvfb, beside glmark2 in bench/glmark2-compare; offscreen otherwise):
// - RenderFrame/synthetic: ~500 road tiles, buildings, a few cars, skid marks, smoke and text;
// - RenderFrame/endless: the run scene after ten seconds of driving (the scripted finger takes the
//   corners), gathered as the game gathers it;
// - RenderFrame/main: the main screen with the chosen vehicle in the interface.
// Each at 540x960 and 1080x1920. Besides: the first frame of a run in a new window with and without
// the renderer's warm-up, and the warm-up itself. CL_BENCH_SCREENSHOT=prefix writes each benchmarked frame as
// prefix-NAME-WxH.png.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <memory>
#include <string>
#include <vector>

#include "content/scenes/Scenes.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderGather.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/core/ConstantVariables.h"
#include "game/core/GameStatics.h"
#include "game/ui/MainScreen.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/Screenshot.h"
#include "platform/gl/TextMeasure.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "platform/sdl/SdlWindow.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/OffscreenWindow.h"
#include "tests/support/ScriptedFinger.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;

std::shared_ptr<Mesh> Box(Vector3 size, Color color) { return MeshBuilder::Box(size, color); }

Matrix4x4 Place(Vector3 p, float yaw = 0.f, Vector3 scale = Vector3(1.f)) {
    return glm::scale(glm::rotate(glm::translate(Matrix4x4(1.f), p), glm::radians(yaw), Vector3(0, 1, 0)), scale);
}

// The scene the benchmarks draw: a winding road of tiles heading +z, buildings beside it.
struct Scene {
    std::shared_ptr<Mesh> tile = Box({7.2f, 0.4f, 10.5f}, Color(1, 1, 1));
    std::shared_ptr<Mesh> stripe = Box({0.3f, 0.42f, 3.f}, Color(1, 1, 1));
    std::shared_ptr<Mesh> building = Box({6.f, 14.f, 6.f}, Color(1, 1, 1));
    std::shared_ptr<Mesh> carBody = Box({1.8f, 0.7f, 3.8f}, Color(1, 1, 1));
    std::shared_ptr<Mesh> carCabin = Box({1.5f, 0.6f, 1.8f}, Color(0.9f, 0.9f, 1.f));
    std::shared_ptr<Mesh> wheel = Box({0.35f, 0.7f, 0.7f}, Color(0.1f, 0.1f, 0.1f));
    std::shared_ptr<Mesh> water = Box({2000.f, 0.1f, 6000.f}, Color(1, 1, 1));
    Material road{"road", Color(0.32f, 0.34f, 0.4f)};
    Material line{"line", Color(1.f, 1.f, 1.f)};
    Material wall{"building", Color(0.95f, 0.6f, 0.45f)};
    Material wall2{"building2", Color(0.5f, 0.75f, 0.9f)};
    Material paint{"car", Color(0.95f, 0.2f, 0.25f)};
    Material paint2{"car2", Color(1.f, 0.8f, 0.1f)};
    Material sea{"water", Color(0.25f, 0.6f, 0.85f, 0.8f)};
    Material skid{"skid", Color(0.05f, 0.05f, 0.05f, 0.6f)};
    std::vector<std::string> texts{"1234", "BEST 9876", "Hold to drift", "x3 PERFECT"};
    RenderFrame frame;

    Scene() {
        sea.blend = BlendMode::Transparent;
        skid.blend = BlendMode::Transparent;
        skid.shading = Shading::Unlit;
        line.emission = Color(0.2f, 0.2f, 0.2f);
        Build();
    }

    void Build() {
        RenderFrame& f = frame;
        f.Clear();
        f.width = kWidth;
        f.height = kHeight;
        f.environment.ambientSky = Color(0.75f, 0.82f, 1.f);
        f.environment.ambientEquator = Color(0.55f, 0.55f, 0.6f);
        f.environment.ambientGround = Color(0.3f, 0.28f, 0.3f);
        f.environment.fog = true;
        f.environment.fogColor = Color(0.75f, 0.85f, 0.95f);
        f.environment.fogStart = 40.f;
        f.environment.fogEnd = 160.f;
        LightData sun;
        sun.direction = glm::normalize(Vector3(-0.4f, -1.f, 0.5f));
        sun.intensity = 0.7f;
        sun.color = Color(1.f, 0.97f, 0.9f);
        f.lights.push_back(sun);

        // 500 tiles: runs of straights joined by 90° turns, alternating left and right.
        Vector3 pos(0.f);
        float heading = 0.f;
        Vector3 carPos(0.f);
        float carHeading = 0.f;
        for (int i = 0; i < 500; ++i) {
            f.opaque.push_back({tile.get(), &road, Place(pos, heading), 0});
            f.opaque.push_back({stripe.get(), &line, Place(pos, heading), 0});
            if (i % 3 == 0) {
                const Vector3 side = Vector3(std::cos(glm::radians(heading)), 0, -std::sin(glm::radians(heading)));
                const float s = (i / 3) % 2 ? 1.f : -1.f;
                f.opaque.push_back({building.get(), i % 2 ? &wall : &wall2,
                                    Place(pos + side * (s * 9.f) + Vector3(0, 7.f, 0), heading), 0});
            }
            if (i == 2) {
                carPos = pos;
                carHeading = heading;
            }
            if (i % 8 == 7) heading += (i / 8) % 2 ? 90.f : -90.f;
            pos += Vector3(std::sin(glm::radians(heading)), 0, std::cos(glm::radians(heading))) * 10.5f;
        }
        f.transparent.push_back({water.get(), &sea, Place(Vector3(0, -1.5f, 2000.f)), 4});

        for (int c = 0; c < 4; ++c) {
            const Vector3 p = carPos + Vector3(c % 2 ? 1.8f : -1.8f, 0.7f, 5.f * c);
            const Material* m = c == 0 ? &paint : &paint2;
            const Matrix4x4 base = Place(p, carHeading + 10.f * c);
            f.opaque.push_back({carBody.get(), m, base, 8});
            f.opaque.push_back({carCabin.get(), m, base * Place(Vector3(0, 0.6f, -0.2f)), 8});
            for (int w = 0; w < 4; ++w)
                f.opaque.push_back(
                    {wheel.get(), &road, base * Place(Vector3(w % 2 ? 0.9f : -0.9f, -0.3f, w < 2 ? 1.2f : -1.2f)), 8});
        }
        for (int k = 0; k < 20; ++k) {
            const float z = carPos.z - 1.f - k * 0.8f;
            f.trailPoints.push_back({Vector3(carPos.x - 2.1f, 0.21f, z), Color::White()});
            f.trailPoints.push_back({Vector3(carPos.x - 1.5f, 0.21f, z), Color::White()});
        }
        f.trailBatches.push_back({&skid, 0, 40, 0});
        for (int k = 0; k < 30; ++k)
            f.particles.push_back({carPos + Vector3(-1.8f + 0.1f * k, 0.5f + 0.05f * k, -3.f - 0.3f * k),
                                   Color(0.9f, 0.9f, 0.9f, 0.5f), 0.6f + 0.05f * k, 7.f * k});
        f.particleBatches.push_back({nullptr, 0, 30, 0});

        CameraView cam;
        const Vector3 eye = carPos + Vector3(0, 14.f, -16.f);
        cam.view = glm::lookAtLH(eye, carPos + Vector3(0, 0, 10.f), Vector3(0, 1, 0));
        cam.projection = glm::perspectiveLH_NO(glm::radians(60.f), static_cast<float>(kWidth) / kHeight, 0.3f, 400.f);
        cam.position = eye;
        cam.clearColor = f.environment.fogColor;
        f.cameras.push_back(cam);

        UiCommand score;
        score.kind = UiCommand::Kind::Text;
        score.text = &texts[0];
        score.fontSize = 110.f;
        score.rect = RectF{0, 760, 540, 160};
        score.shadow = true;
        score.shadowDistance = Vector2(3.f, -3.f);
        f.ui.push_back(score);
        UiCommand best = score;
        best.text = &texts[1];
        best.fontSize = 30.f;
        best.rect = RectF{0, 720, 540, 50};
        best.shadow = false;
        best.outline = true;
        best.outlineDistance = Vector2(2.f, -2.f);
        f.ui.push_back(best);
        UiCommand banner;
        banner.rect = RectF{70, 120, 400, 90};
        banner.color = Color(0.f, 0.f, 0.f, 0.45f);
        f.ui.push_back(banner);
        UiCommand hint = best;
        hint.text = &texts[2];
        hint.fontSize = 44.f;
        hint.rect = banner.rect;
        f.ui.push_back(hint);
        UiCommand combo = best;
        combo.text = &texts[3];
        combo.fontSize = 24.f;
        combo.color = Color(0.3f, 1.f, 0.4f);
        combo.rect = RectF{20, 900, 200, 40};
        combo.alignment = TextAnchor::UpperLeft;
        f.ui.push_back(combo);
        UiCommand timer;
        timer.rect = RectF{460, 880, 60, 60};
        timer.fill = FillMethod::Radial360;
        timer.fillAmount = 0.7f;
        timer.color = Color(1.f, 1.f, 1.f, 0.8f);
        f.ui.push_back(timer);
    }
};

struct Window {
    SdlWindow window;
    GlRenderer renderer;
    bool ok = false;
    std::string error;

    bool Open(int width = kWidth, int height = kHeight) {
        ok = testsupport::OpenOffscreenWindow(
                 window, {.width = width, .height = height, .highDpi = false, .keepChosenDriver = true}) &&
             renderer.Init();
        if (!ok) error = window.LastError().empty() ? renderer.LastError() : window.LastError();
        return ok;
    }
};

void Present(Window& w, const RenderFrame& f) {
    w.renderer.Render(f);
    w.window.Swap();
    glFinish();  // the software rasteriser works on its own threads; count its time too
}

// SDL_Init to the first presented frame: window, context, shaders, font, uploads, drawing.
void BM_StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        {
            Window w;
            if (!w.Open()) {
                state.SkipWithError(("no GL context: " + w.error).c_str());
                return;
            }
            Scene scene;
            Present(w, scene.frame);
            const auto t1 = std::chrono::steady_clock::now();
            state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        }
    }
}
BENCHMARK(BM_StartupToFirstFrame)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Name("StartupToFirstFrame/cold");
BENCHMARK(BM_StartupToFirstFrame)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Name("StartupToFirstFrame/warm");

// Catches what the game would draw, frame after frame, without drawing it.
class CaptureSystem : public EngineSystem {
public:
    RenderFrame frame;
    void AfterLateUpdate() override {
        Canvas::BuildDrawList(frame);  // first, as the game does: its models stay out of the world
        RenderGather::Gather(frame, Screen::width, Screen::height);
    }
};

// The game's world, made once; each benchmark loads its scene afresh at its size and steps it.
struct Game {
    CaptureSystem capture;
    HeadlessAudioDevice audio;
    Game() {
        Debug::SetQuiet(true);
        Application::platform = RuntimePlatform::Desktop;
        PlayerPrefs::ResetForTests();
        PlayerPrefs::SetInt("EndlessHighestScore", 100);  // a returning player: no first-run help
        Text::measure = &MeasureTextBlock;
        AudioSource::SetDevice(&audio);
        World::RegisterSystem(&capture);
        RegisterScenes();
    }
    // The frame of `scene` after `frames` steps at the given size.
    const RenderFrame& Capture(const std::string& scene, int width, int height, int frames) {
        World::Get().Reset();
        ResetGameStatics();
        MainScreen::isHelpShowOnce = true;
        Random::InitState(1);  // the same run, and so the same picture, every time
        Screen::SetSize(width, height);
        SceneManager::LoadScene(scene);
        ScriptedFinger finger;
        for (int i = 0; i < frames; ++i) {
            finger.Feed();
            World::Get().Frame(1.f / 60.f);
        }
        return capture.frame;
    }
};

Game& TheGame() {
    static Game g;
    return g;
}

// What the rasteriser did for one frame, where the driver counts it: primitives sent and those
// left after clipping (culling shows there), fragment-shader runs against the pixels (overdraw).
void CountPipelineWork(benchmark::State& state, Window& w, const RenderFrame& frame) {
    if (!epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query")) return;
    const GLenum targets[] = {GL_CLIPPING_INPUT_PRIMITIVES_ARB, GL_CLIPPING_OUTPUT_PRIMITIVES_ARB,
                              GL_FRAGMENT_SHADER_INVOCATIONS_ARB, GL_VERTEX_SHADER_INVOCATIONS_ARB};
    GLuint queries[4] = {};
    glGenQueries(4, queries);
    for (int i = 0; i < 4; ++i) glBeginQuery(targets[i], queries[i]);
    w.renderer.Render(frame);
    for (int i = 0; i < 4; ++i) glEndQuery(targets[i]);
    GLuint64 v[4] = {};
    for (int i = 0; i < 4; ++i) glGetQueryObjectui64v(queries[i], GL_QUERY_RESULT, &v[i]);
    glDeleteQueries(4, queries);
    w.window.Swap();
    state.counters["primsIn"] = static_cast<double>(v[0]);
    state.counters["primsOut"] = static_cast<double>(v[1]);
    state.counters["vsRuns"] = static_cast<double>(v[3]);
    state.counters["overdraw"] = static_cast<double>(v[2]) / (static_cast<double>(frame.width) * frame.height);
}

void RenderBenchmark(benchmark::State& state, const std::string& name, int width, int height) {
    Window w;
    if (!w.Open(width, height)) {
        state.SkipWithError(("no GL context: " + w.error).c_str());
        return;
    }
    std::unique_ptr<Scene> synthetic;
    const RenderFrame* frame = nullptr;
    if (name == "synthetic") {
        synthetic = std::make_unique<Scene>();
        frame = &synthetic->frame;
    } else if (name == "endless") {
        frame = &TheGame().Capture(std::string(ConstantVariables::EndlessScene_Name), width, height, 600);
    } else {
        frame = &TheGame().Capture(FirstScene(), width, height, 30);
    }
    // The synthetic scene is laid out for 540x960; at another size it is drawn stretched.
    RenderFrame sized;
    if (frame->width != width || frame->height != height) {
        sized = *frame;
        sized.width = width;
        sized.height = height;
        frame = &sized;
    }
    for (int i = 0; i < 5; ++i) Present(w, *frame);  // uploads, glyphs and shader variants happen here
    if (const char* shot = std::getenv("CL_BENCH_SCREENSHOT")) {
        int pw = 0, ph = 0;
        w.renderer.Render(*frame);
        const auto px = w.renderer.ReadPixels(pw, ph);
        const std::string file =
            std::string(shot) + "-" + name + "-" + std::to_string(width) + "x" + std::to_string(height) + ".png";
        if (!WritePng(file, px, pw, ph)) state.SkipWithError("could not write the screenshot");
    }
    CountPipelineWork(state, w, *frame);
    // The C++ heap allocations made while a frame is drawn (ours; the driver's C code is not seen).
    const std::int64_t before = alloc_counter::Count();
    long frames = 0;
    for (auto _ : state) {
        Present(w, *frame);
        ++frames;
    }
    state.counters["allocsPerFrame"] = frames ? static_cast<double>(alloc_counter::Count() - before) / frames : 0.0;
    const auto& s = w.renderer.LastStats();
    state.counters["items"] = s.meshItems;
    state.counters["meshDraws"] = s.meshDrawCalls;
    state.counters["draws"] = s.drawCalls;
}

// The first frame of a run in a new window: the driver compiles what the frame draws with, unless
// the renderer's warm-up (done beforehand, between frames, in the game) has prepared it. Only the
// frame is timed.
void FirstRunFrame(benchmark::State& state, bool warmed) {
    for (auto _ : state) {
        Window w;
        if (!w.Open()) {
            state.SkipWithError(("no GL context: " + w.error).c_str());
            return;
        }
        const RenderFrame& frame =
            TheGame().Capture(std::string(ConstantVariables::EndlessScene_Name), kWidth, kHeight, 60);
        int steps = 0;
        if (warmed)
            while (w.renderer.WarmUpStep()) ++steps;
        glFinish();
        state.counters["warmUpSteps"] = steps;
        const auto t0 = std::chrono::steady_clock::now();
        Present(w, frame);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}
BENCHMARK_CAPTURE(FirstRunFrame, cold, false)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstRunFrame, warmed, true)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The whole warm-up in a new window, which the game spreads over the frames of its first screen.
void BM_WarmUp(benchmark::State& state) {
    for (auto _ : state) {
        Window w;
        if (!w.Open()) {
            state.SkipWithError(("no GL context: " + w.error).c_str());
            return;
        }
        glFinish();
        const auto t0 = std::chrono::steady_clock::now();
        int steps = 0;
        while (w.renderer.WarmUpStep()) ++steps;
        glFinish();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        state.counters["steps"] = steps;
    }
}
BENCHMARK(BM_WarmUp)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond)->Name("WarmUp/all");

void RegisterRenderBenchmarks() {
    for (const char* name : {"synthetic", "endless", "main"})
        for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}})
            benchmark::RegisterBenchmark(
                ("RenderFrame/" + std::string(name) + "/" + std::to_string(w) + "x" + std::to_string(h)).c_str(),
                [name = std::string(name), w = w, h = h](benchmark::State& st) { RenderBenchmark(st, name, w, h); })
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    RegisterRenderBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
