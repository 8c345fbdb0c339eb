#pragma once
// The game as --headless runs it, for the benchmarks: every scene registered, a 540x960 screen,
// the headless renderer fed after each frame's late update, the headless audio device, and a
// returning player's store (no help slowing the run down).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "content/audio/SoundBank.h"
#include "content/scenes/Scenes.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderGather.h"
#include "engine/ui/Canvas.h"
#include "game/core/GameStatics.h"
#include "game/ui/MainScreen.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "platform/headless/HeadlessRenderer.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/ScriptedFinger.h"

class HeadlessRender : public EngineSystem {
public:
    HeadlessRenderer renderer;
    RenderFrame frame;
    void AfterLateUpdate() override {
        Canvas::BuildDrawList(frame);  // first, as the game does: the models it shows stay out of the world
        RenderGather::Gather(frame, Screen::width, Screen::height);
        renderer.Render(frame);
    }
};

class HeadlessGame {
public:
    HeadlessRender render;
    HeadlessAudioDevice audio;

    HeadlessGame() {
        Debug::SetQuiet(true);
        Application::platform = RuntimePlatform::Headless;
        Screen::SetSize(540, 960);
        SoundBank::silentMusic = true;  // as --headless runs
        ReturningPlayer();
        AudioSource::SetDevice(&audio);
        World::RegisterSystem(&render);
        RegisterScenes();
    }

    static void ReturningPlayer() {
        PlayerPrefs::ResetForTests();
        PlayerPrefs::SetInt("EndlessHighestScore", 100);
        MainScreen::isHelpShowOnce = true;
    }

    // A fresh launch: the world and the game's statics as a new process has them.
    static void Relaunch() {
        World::Get().Reset();
        ResetGameStatics();
        ReturningPlayer();
    }

    // The load happens at the end of the frame that asks for it.
    static void Load(std::string_view scene) {
        SceneManager::LoadScene(scene);
        World::Get().Frame(1.f / 60.f);
    }
};

// Frames with the scripted finger taking every corner on the good line, as a player does.
inline void DriveFrames(ScriptedFinger& finger, int frames) {
    for (int i = 0; i < frames; ++i) {
        finger.Feed();
        World::Get().Frame(1.f / 60.f);
    }
}

// The benchmark's iterations as driven frames, with their heap allocations a frame in
// "allocs_per_frame" (CL_ALLOC_TRAP=1 stops in the debugger at the first one).
inline void MeasureDrivenFrames(benchmark::State& state, ScriptedFinger& finger) {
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
}

inline HeadlessGame& TheGame() {
    static HeadlessGame g;
    return g;
}
