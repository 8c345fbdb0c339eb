// The sound of the shipped scenes, played as a player plays them: the car's engine follows its
// speed, and the main screen's button sounds through the sound manager (so not with sound off).
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "content/scenes/Scenes.h"
#include "engine/audio/AudioSource.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/audio/EngineSound.h"
#include "game/audio/SoundManager.h"
#include "game/core/ConstantVariables.h"
#include "game/core/GameManager_Endless.h"
#include "game/core/GameStatistics.h"
#include "game/services/VessaBridge.h"
#include "game/themes/ThemeManager.h"
#include "game/themes/UpgradeScore_Manager.h"
#include "game/ui/MainScreen.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/TapHelper.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "tests/support/TestWorld.h"

namespace {

// Fixture for tests that load whole scenes. The scripts keep their state in statics and
// preferences that outlive a scene, so the constructor puts these back before a test loads
// anything. A value one run left behind, such as a sound switch, would otherwise decide what the
// next run plays.
class SoundScenario : public ::testing::Test {
protected:
    SoundScenario() {
        PlayerPrefs::ResetForTests();
        CarController::ResetStatics();
        GameStatistics::ResetStatics();
        GameManager_Endless::ResetStatics();
        UpgradeScore_Manager::ResetStatics();
        ThemeManager::ResetStatics();
        TapHelper::ResetStatics();
        VessaBridge::ResetStatics();
        SoundManager::ResetStatics();
        PlayerPrefs::SetInt("EndlessHighestScore", 50);  // past the first-run help
        AudioSource::SetDevice(&device);
        SceneManager::ClearBuild();
        RegisterScenes();
    }
    // The order matters: the world goes first, while its audio sources still have a device, and
    // the device pointer is cleared before the device member itself is destroyed.
    ~SoundScenario() override {
        World::Get().Reset();
        AudioSource::SetDevice(nullptr);
        SceneManager::ClearBuild();
        PlayerPrefs::ResetForTests();
    }

    // Returns copies in the order played, so a result is a snapshot: later plays need a new call.
    // The oneShots flag separates button clicks from looping voices, even for the same clip name.
    std::vector<PlayRecord> Plays(std::string_view clip, bool oneShots) const {
        std::vector<PlayRecord> out;
        for (const PlayRecord& r : device.History())
            if (r.oneShot == oneShots && r.clip == clip) out.push_back(r);
        return out;
    }

    // Declared before the world, so it is destroyed after it.
    HeadlessAudioDevice device;
    TestWorld w;
};

TEST_F(SoundScenario, TheEnginesPitchFollowsTheCarsSpeed) {
    w.LoadScene(ConstantVariables::EndlessScene_Name);
    w.StepSeconds(1.f);
    CarController* car = CarController::instance.get();
    ASSERT_NE(car, nullptr);
    auto* engine = car->gameObject()->GetComponent<EngineSound>();
    ASSERT_NE(engine, nullptr);
    const auto started = Plays(SoundManager::SOUND_ENGINE, false);
    ASSERT_EQ(started.size(), 1u) << "the engine starts with the run";
    EXPECT_TRUE(started[0].loop);
    EXPECT_GT(started[0].fade.seconds, 0.f);
    // The voice id is kept so that the later checks read the same voice. Pitch following the car
    // on a new voice would not pass.
    const AudioDevice::VoiceId voice = started[0].voice;
    const float cruising = device.Params(voice).pitch;
    EXPECT_NEAR(cruising, engine->TargetPitch(car->currentSpeed, car->isDrifting), 0.02f);

    // The speed settles at this value: within one second currentSpeed reads 90. The pitch must
    // then have risen by more than 0.2 and lie within 0.02 of the target for 90.
    car->carInfo->acceleration = 90.f;  // a faster theme's speed
    w.StepSeconds(1.f);
    ASSERT_NEAR(car->currentSpeed, 90.f, 1e-3f);
    EXPECT_GT(device.Params(voice).pitch, cruising + 0.2f);
    EXPECT_NEAR(device.Params(voice).pitch, engine->TargetPitch(90.f, car->isDrifting), 0.02f);
    EXPECT_EQ(device.State(voice), VoiceState::Playing);
    EXPECT_EQ(Plays(SoundManager::SOUND_ENGINE, false).size(), 1u) << "one loop, never restarted";
}

TEST_F(SoundScenario, WithSoundOffTheCarIsSilent) {
    // The stored value is inverted: 1 under this key means sound off. It is set before the scene
    // loads, so the engine never gets a chance to start.
    PlayerPrefs::SetInt(SoundManager::kSoundEnabledKey, 1);
    w.LoadScene(ConstantVariables::EndlessScene_Name);
    w.StepSeconds(1.f);
    EXPECT_TRUE(Plays(SoundManager::SOUND_ENGINE, false).empty());
}

// One row of the button test: the state of the switch and how many one-shot button sounds a single
// tap must leave in the history.
struct ButtonCase {
    bool soundOn;
    std::size_t presses;
};
class MainScreenButton : public SoundScenario, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(MainScreenButton, SoundsThroughTheSoundManagerOnlyWithSoundOn) {
    if (!GetParam().soundOn) PlayerPrefs::SetInt(SoundManager::kSoundEnabledKey, 1);
    w.LoadScene(ConstantVariables::MainScene_Name);
    w.Step(2);
    ASSERT_NE(SoundManager::instance.get(), nullptr) << "the main screen has the sound manager";
    // Positions are fractions of the screen, so 520 of 1920 is about 0.27 of its height. The step
    // between press and release lets the press be seen in a frame of its own.
    w.Press(0.5f, 520.f / 1920.f);  // the PLAY button
    w.Step();
    w.Release();
    w.Step(2);
    // This also gives the silent case its meaning: without it, a tap that missed the button would
    // leave zero sounds too.
    EXPECT_EQ(SceneManager::GetActiveScene().name, ConstantVariables::EndlessScene_Name) << "the tap was a click";
    EXPECT_EQ(Plays(SoundManager::SOUND_BUTTON_PRESS, true).size(), GetParam().presses);
}

INSTANTIATE_TEST_SUITE_P(Switch, MainScreenButton, ::testing::Values(ButtonCase{true, 1}, ButtonCase{false, 0}),
                         [](const auto& tp) { return std::string(tp.param.soundOn ? "SoundOn" : "SoundOff"); });

}  // namespace
