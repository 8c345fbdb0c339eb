// Cornerline: command line, back ends, the frame loop.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "app/AppOptions.h"
#include "content/scenes/Scenes.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderGather.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/Screenshot.h"
#include "platform/gl/TextMeasure.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "platform/headless/HeadlessRenderer.h"
#include "platform/openal/OpenAlDevice.h"
#include "platform/sdl/SdlWindow.h"

namespace {
using Clock = std::chrono::steady_clock;

// Gathers what the scene shows and hands it to the back end, after LateUpdate.
class RenderSystem : public EngineSystem {
public:
    explicit RenderSystem(RenderBackend& backend) : backend_(backend) { order = 50; }
    void AfterLateUpdate() override {
        RenderGather::Gather(frame_, Screen::width, Screen::height);
        Canvas::BuildDrawList(frame_.ui);
        backend_.Render(frame_);
    }

private:
    RenderBackend& backend_;
    RenderFrame frame_;
};

// Best-fit texts measure with the real font when there is one.
Vector2 MeasureWithFont(std::string_view text, float size, bool bold, float lineSpacing) {
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    return {MeasureText(text, size, bold), size * lineSpacing * 1.15f * static_cast<float>(lines)};
}

void StartGame(const AppOptions& opt) {
    Random::InitState(opt.seedGiven ? opt.seed : static_cast<uint64_t>(Clock::now().time_since_epoch().count()));
    const std::filesystem::path dir = opt.dataDir.empty() ? PlayerPrefs::DefaultDataDir() : std::filesystem::path(opt.dataDir);
    if (!PlayerPrefs::Open(dir)) Debug::LogWarning("Progress cannot be saved in " + dir.string() + "; this run keeps it in memory");
    RegisterScenes();
    SceneManager::LoadScene(opt.scene.empty() ? FirstScene() : opt.scene);
}

void StopGame() {
    World::Get().Shutdown();
    PlayerPrefs::Close();
}

int RunHeadless(const AppOptions& opt) {
    Application::platform = RuntimePlatform::Headless;
    Screen::SetSize(opt.width, opt.height);
    HeadlessRenderer renderer;
    HeadlessAudioDevice audio;
    AudioSource::SetDevice(&audio);
    RenderSystem render(renderer);
    World::RegisterSystem(&render);
    StartGame(opt);
    const int frames = opt.frames > 0 ? opt.frames : 600;
    int ran = 0;
    for (; ran < frames && !Application::QuitRequested(); ++ran) World::Get().Frame(1.f / 60.f);
    nlohmann::json summary;
    summary["frames"] = ran;
    summary["scene"] = SceneManager::GetActiveScene().name;
    summary["objects"] = World::Get().ObjectCount();
    summary["draws"] = renderer.LastFrame().opaque + renderer.LastFrame().transparent;
    summary["texts"] = renderer.LastFrame().texts;
    StopGame();
    World::UnregisterSystem(&render);
    AudioSource::SetDevice(nullptr);
    std::printf("%s\n", summary.dump().c_str());
    return 0;
}

int RunWindowed(const AppOptions& opt, Clock::time_point launched) {
    Application::platform = RuntimePlatform::Desktop;
    SdlWindow window;
    WindowOptions wopt;
    wopt.width = opt.width;
    wopt.height = opt.height;
    wopt.fullscreen = opt.fullscreen;
    wopt.hidden = !opt.screenshot.empty() && SDL_getenv("CORNERLINE_SHOW") == nullptr;
    if (!window.Create(wopt)) {
        std::fprintf(stderr, "cornerline: cannot open a window: %s\n(try --headless on a machine without a display)\n",
                     window.LastError().c_str());
        return 1;
    }
    Screen::SetSize(window.DrawableWidth(), window.DrawableHeight());
    GlRenderer renderer;
    if (!renderer.Init()) {
        std::fprintf(stderr, "cornerline: the renderer cannot start: %s\n", renderer.LastError().c_str());
        return 1;
    }
    Text::measure = &MeasureWithFont;
    std::unique_ptr<OpenAlDevice> al = OpenAlDevice::Open(OpenAlDevice::Mode::Default);
    HeadlessAudioDevice silent;
    AudioSource::SetDevice(al ? static_cast<AudioDevice*>(al.get()) : &silent);
    RenderSystem render(renderer);
    World::RegisterSystem(&render);
    StartGame(opt);

    // Screenshots step at a fixed 1/60 s so the same command gives the same picture.
    const bool fixedStep = !opt.screenshot.empty();
    auto last = Clock::now();
    int frame = 0;
    int rc = 0;
    bool quit = false;
    while (!quit) {
        const SdlWindow::PumpResult ev = window.PumpEvents();
        if (ev.focusLost) Application::NotifyFocus(false);
        if (ev.focusGained) Application::NotifyFocus(true);
        if (ev.wentToBackground) Application::NotifyPause(true);
        if (ev.cameToForeground) Application::NotifyPause(false);
        const auto now = Clock::now();
        const float dt = fixedStep ? 1.f / 60.f : std::chrono::duration<float>(now - last).count();
        last = now;
        World::Get().Frame(dt);
        ++frame;
        if (frame == 1)
            Debug::Log("First frame drawn " +
                       std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - launched).count()) +
                       " ms after start");
        const bool lastFrame = opt.frames > 0 && frame >= opt.frames;
        if (lastFrame && !opt.screenshot.empty()) {
            int w = 0, h = 0;
            const auto pixels = renderer.ReadPixels(w, h);
            if (!WritePng(opt.screenshot, pixels, w, h)) {
                std::fprintf(stderr, "cornerline: cannot write the screenshot to %s\n", opt.screenshot.c_str());
                rc = 1;
            }
        }
        window.Swap();
        quit = ev.quit || lastFrame || Application::QuitRequested();
    }
    StopGame();
    World::UnregisterSystem(&render);
    AudioSource::SetDevice(nullptr);
    return rc;
}
}  // namespace

int main(int argc, char** argv) {
    const auto launched = Clock::now();
    AppOptions opt;
    if (auto rc = ParseOptions(argc, argv, opt)) return *rc;
    Debug::SetVerbose(opt.verbose);
    return opt.headless ? RunHeadless(opt) : RunWindowed(opt, launched);
}
