#pragma once
// The shipped screens with the local services behind them, an audio device that writes down the
// effects played, and a player who taps buttons and drives runs to their end.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

#include "engine/audio/AudioSource.h"
#include "game/ui/HelpAlert.h"
#include "game/ui/HelpRunManager.h"
#include "game/ui/MainMenu.h"
#include "game/ui/MainScreen.h"
#include "tests/game/services/ServiceWorld.h"
#include "tests/support/EffectLog.h"
#include "tests/support/ScriptedFinger.h"

namespace screenstest {

using servicetest::ServiceWorld;

// The effects played, and which voices (the music, the loops) are sounding.
class SoundLog : public EffectLog {
public:
    void Play(VoiceId v, const AudioClipPtr&, const VoiceParams&, float, VoiceFade) override { state_[v] = true; }
    void Pause(VoiceId v, VoiceFade) override { state_[v] = false; }
    void Resume(VoiceId v, VoiceFade) override { state_[v] = true; }
    void Stop(VoiceId v, VoiceFade) override { state_[v] = false; }
    VoiceState State(VoiceId v) const override {
        const auto it = state_.find(v);
        return it != state_.end() && it->second ? VoiceState::Playing : VoiceState::Stopped;
    }

private:
    std::map<VoiceId, bool> state_;
};

class ScreensWorld : public ServiceWorld {
public:
    ScreensWorld() { AudioSource::SetDevice(&effects); }
    ~ScreensWorld() {
        World::Get().Reset();
        AudioSource::SetDevice(nullptr);
    }

    static std::string Scene() { return SceneManager::GetActiveScene().name; }
    // The scene is loaded and nothing else is on its way.
    static bool On(std::string_view scene) { return Scene() == scene && !SceneManager::IsLoadPending(); }
    // Steps until the scene is loaded, then one frame more: its objects have started.
    bool Reach(std::string_view scene, int frames = 600) {
        if (!Until([&] { return On(scene); }, frames)) return false;
        Frames(1);
        return On(scene);
    }
    static MainScreen* Screen() {
        auto all = FindObjectsOfType<MainScreen>(false);
        return all.empty() ? nullptr : all.front();
    }
    static MainMenu* Menu() {
        auto all = FindObjectsOfType<MainMenu>(false);
        return all.empty() ? nullptr : all.front();
    }
    static HelpRunManager* Lesson() { return dynamic_cast<HelpRunManager*>(GameManager::instance.get()); }
    static bool Shown(const Ref<GameObject>& go) { return go && go->activeInHierarchy(); }

    // Taps the named button once nothing covers it (an opening, an ad), waiting up to `frames`.
    void TapWhenPressable(std::string_view name, int frames = 600) {
        ASSERT_TRUE(Until([&] { return Pressable(Find(name)); }, frames)) << name << " never became pressable";
        Tap(name);
    }

    // Drives the endless run: `drifts` perfect drifts by the scripted finger, then the finger
    // stays off and the car meets a wall; the continue offer is turned down. True on the main
    // screen after the game over.
    bool DriveToGameOver(int drifts) {
        ScriptedFinger finger;
        for (int i = 0; i < 20000 && GameManager_Endless::perfectDriftScore < drifts; ++i) {
            finger.Feed();
            Frames(1);
        }
        if (finger.Holding()) Input::FeedPointerUp({::Screen::width * 0.5f, ::Screen::height * 0.2f});
        const bool ended = Until(
            [] {
                if (Pressable(Find("NOTHANKSButton"))) return true;
                return On("MainScreen");
            },
            4000);
        if (!ended) return false;
        if (Find("NOTHANKSButton")) Tap("NOTHANKSButton");
        return Reach("MainScreen", 900);
    }

    // Drives a lesson to its finish with the scripted finger; true once its window is up.
    bool DriveLesson(int maxFrames = 12000) {
        ScriptedFinger finger;
        return DriveLesson(finger, maxFrames);
    }
    bool DriveLesson(ScriptedFinger& finger, int maxFrames = 12000) {
        for (int i = 0; i < maxFrames; ++i) {
            HelpRunManager* lesson = Lesson();
            if (lesson && Shown(lesson->lessonCompleteWindow)) return true;
            finger.Feed();
            Frames(1);
        }
        return false;
    }

    SoundLog effects;
};

}  // namespace screenstest
