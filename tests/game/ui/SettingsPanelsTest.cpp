// The main screen's settings and language panels, played on the shipped main screen: the sound
// and music switches (what they store, what they silence, across a restart), one panel open at a
// time, both closed on every visit, and the language picture's choice.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "content/scenes/Scenes.h"
#include "content/ui/SettingsPanels.h"
#include "content/ui/UiKit.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/RawImage.h"
#include "game/audio/SoundManager.h"
#include "game/core/ConstantVariables.h"
#include "game/core/GameStatics.h"
#include "game/ui/MoreButtonSetting.h"
#include "game/ui/MoreLanguage.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "tests/support/GameTestWorld.h"

namespace {

// Runs the main screen with an audio device that records each play, so tests can tell what was
// heard by clip name. The preferences stay in memory unless a test calls UseStoreOnDisk.
class SettingsPanels : public ::testing::Test {
protected:
    SettingsPanels() {
        AudioSource::SetDevice(&device);
        RegisterScenes();
        PlayerPrefs::SetInt("EndlessHighestScore", 50);  // past the first-run help
    }
    ~SettingsPanels() override {
        // The world goes first: its sound manager stores its flags on the way out, so the audio
        // device and the store's folder must still be there.
        World::Get().Reset();
        AudioSource::SetDevice(nullptr);
        // The path is empty unless a test opened a store on disk, so other tests delete nothing.
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }

    void OpenMainScreen() {
        w.LoadScene(ConstantVariables::MainScene_Name);
        w.Step(2);
    }
    static Button* ButtonNamed(std::string_view name) {
        GameObject* go = GameObject::Find(name);
        return go ? go->GetComponent<Button>() : nullptr;
    }
    static MoreButtonSetting* Settings() { return FindObjectOfType<MoreButtonSetting>(); }
    static MoreLanguage* Language() { return FindObjectOfType<MoreLanguage>(); }
    // The names read backwards: the "actual" position is the open one and the "target" position
    // the closed one. The comparison is exact, so a panel still sliding is neither open nor
    // closed, and callers must wait for the slide to end.
    static bool IsOpen(const MoreButtonSetting& s) {
        return s.moreButtons->transform()->localPosition() == s.moreButtonsActualPos;
    }
    static bool IsClosed(const MoreButtonSetting& s) {
        return s.moreButtons->transform()->localPosition() == s.moreButtonsTargetPos;
    }
    static bool IsOpen(const MoreLanguage& l) {
        return l.moreLanguageButtons->transform()->localPosition() == l.moreButtonsActualPosL;
    }
    static bool IsClosed(const MoreLanguage& l) {
        return l.moreLanguageButtons->transform()->localPosition() == l.moreButtonsTargetPosL;
    }
    // Taps a panel's button and lets the slide run out.
    void TapAndSettle(std::string_view name) {
        w.Tap(ButtonNamed(name));
        w.StepSeconds(0.2f);
    }
    // Counts one-shots of exactly this clip since the history was last cleared. A test that wants
    // only its own clicks takes the number before and compares after.
    int OneShots(std::string_view clip) const {
        int n = 0;
        for (const PlayRecord& r : device.History()) n += r.oneShot && r.clip == clip ? 1 : 0;
        return n;
    }
    // Counts by the start of the clip name, so it does not matter which theme was picked.
    int MusicStarts() const {
        int n = 0;
        for (const PlayRecord& r : device.History()) n += r.clip.rfind("music_theme_", 0) == 0 ? 1 : 0;
        return n;
    }
    // The game's store in a folder of its own, as a launch opens it.
    void UseStoreOnDisk() {
        // The process id keeps test programs running at the same time out of each other's folder;
        // the removal after it clears what an earlier process with the same id may have left.
        dir = std::filesystem::temp_directory_path() / ("cornerline-settings-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        ASSERT_TRUE(PlayerPrefs::Open(dir));
        // The fixture's constructor wrote this value before the store was opened, so it is written
        // again into the store now in use.
        PlayerPrefs::SetInt("EndlessHighestScore", 50);
    }
    // The process ends and starts again on the same store.
    void Restart() {
        // This must come before the statics are reset. The manager writes the current flags as it
        // is destroyed, so resetting them first would store the defaults over the choice that the
        // test wants to find again.
        World::Get().Reset();  // the sound manager stores its flags as it goes
        ResetGameStatics();
        PlayerPrefs::ResetForTests();
        // Plays from before the restart are dropped, so later counts belong to the new launch
        // alone.
        device.ClearHistory();
        SceneManager::ClearBuild();
        RegisterScenes();
        ASSERT_TRUE(PlayerPrefs::Open(dir));
    }
    void TapPlayAndDrive() {
        w.Press(0.5f, 620.f / 1920.f);  // the PLAY button
        w.Step();
        w.Release();
        w.Step(2);
        // Proves that the press really hit PLAY; without the endless scene the sound checks after
        // it would mean nothing.
        ASSERT_EQ(SceneManager::GetActiveScene().name, ConstantVariables::EndlessScene_Name);
        w.StepSeconds(2.f);
    }

    // Declared before the world, so it is destroyed after it and outlives the sources that play
    // through it.
    HeadlessAudioDevice device;
    GameTestWorld w;
    std::filesystem::path dir;
};

// Starts with no stored choice: both switches are on, the first language shows and the volumes are
// the full ones. The single click heard is the press on PLAY.
TEST_F(SettingsPanels, ANewPlayerHearsSoundAndMusicAndSeesTheFirstLanguage) {
    OpenMainScreen();
    MoreLanguage* language = Language();
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(language->languageFlag_No, 0);
    for (std::size_t i = 0; i < language->mainLanguage_Screen.size(); ++i)
        EXPECT_EQ(language->mainLanguage_Screen[i]->activeSelf(), i == 0) << i;
    MoreButtonSetting* settings = Settings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->SoundONOFF->texture, settings->OnSoundTexture);
    EXPECT_EQ(settings->MusicONOFF->texture, settings->OnMusicTexture);
    EXPECT_FLOAT_EQ(SoundManager::instance->soundFx->volume, 1.f);
    EXPECT_FLOAT_EQ(SoundManager::instance->driftFx->volume, 0.25f);
    EXPECT_FLOAT_EQ(SoundManager::instance->musicAudio->volume, 0.99f);
    TapPlayAndDrive();
    EXPECT_EQ(OneShots(SoundManager::SOUND_BUTTON_PRESS), 1);
    EXPECT_GE(MusicStarts(), 1);
}

// One row per switch. The stored number is inverted: 1 under the key means off and 0 means on. The
// flag pointer leads to a static, so it stays valid when the world is torn down for a restart.
struct SwitchCase {
    const char* name;
    const char* button;
    std::string_view key;
    bool* flag;
};

// Adds parameters to a fixture that has none, so the plain tests and the switch tests share the
// same helpers.
class Switches : public SettingsPanels, public ::testing::WithParamInterface<SwitchCase> {};

// Turns one switch off, checks the store, picture and volumes at once, then restarts on the same
// folder and checks that the choice came back and that a real drive stays silent for that switch.
TEST_P(Switches, OffIsStoredSilentAndStillOffAfterARestart) {
    const SwitchCase& c = GetParam();
    const bool sound = std::string_view(c.name) == "Sound";
    UseStoreOnDisk();
    OpenMainScreen();
    TapAndSettle("SettingsButton");
    ASSERT_TRUE(IsOpen(*Settings()));
    // Taken after the settings button has clicked, so the difference below is due to the switch
    // alone.
    const int clicks = OneShots(SoundManager::SOUND_BUTTON_PRESS);
    TapAndSettle(c.button);
    EXPECT_FALSE(*c.flag);
    EXPECT_EQ(PlayerPrefs::GetInt(c.key, 0), 1);
    MoreButtonSetting* settings = Settings();
    SoundManager* sm = SoundManager::instance.get();
    if (sound) {
        // The flag is already off when the click would play, so the count stays the same. The
        // music switch leaves effects on and adds one.
        EXPECT_EQ(OneShots(SoundManager::SOUND_BUTTON_PRESS), clicks) << "turning sound off makes no sound";
        EXPECT_EQ(settings->SoundONOFF->texture, settings->OffSoundTexture);
        EXPECT_EQ(sm->soundFx->volume, 0.f);
        EXPECT_EQ(sm->driftFx->volume, 0.f);
    } else {
        EXPECT_EQ(OneShots(SoundManager::SOUND_BUTTON_PRESS), clicks + 1) << "the switch still clicks";
        EXPECT_EQ(settings->MusicONOFF->texture, settings->OffMusicTexture);
        EXPECT_EQ(sm->musicAudio->volume, 0.f);
    }

    Restart();
    OpenMainScreen();
    EXPECT_FALSE(*c.flag) << "read back from the store";
    settings = Settings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(sound ? settings->SoundONOFF->texture : settings->MusicONOFF->texture,
              sound ? settings->OffSoundTexture : settings->OffMusicTexture);
    TapPlayAndDrive();
    if (sound) {
        // The restart emptied the history, so zero means that even the press on PLAY was silent.
        EXPECT_EQ(OneShots(SoundManager::SOUND_BUTTON_PRESS), 0);
        for (const PlayRecord& r : device.History())
            EXPECT_TRUE(r.clip.rfind("music_theme_", 0) == 0) << r.clip << " played with sound off";
    } else {
        EXPECT_EQ(MusicStarts(), 0) << "no music with music off";
        EXPECT_EQ(OneShots(SoundManager::SOUND_BUTTON_PRESS), 1);
    }
    // The new launch must not write its defaults over the stored choice.
    EXPECT_EQ(PlayerPrefs::GetInt(c.key, 0), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Panel, Switches,
    ::testing::Values(SwitchCase{"Sound", "SoundButton", SoundManager::kSoundEnabledKey, &SoundManager::isSoundOn},
                      SwitchCase{"Music", "MusicButton", SoundManager::kMusicEnabledKey, &SoundManager::isMusicOn}),
    [](const auto& tp) { return std::string(tp.param.name); });

// Turns both off and then both on again, so each volume has to come back from zero to its own
// level: the drift sound to 0.25, not to 1.
TEST_F(SettingsPanels, SwitchingBackOnRestoresTheVolumesAndTheStore) {
    OpenMainScreen();
    TapAndSettle("SettingsButton");
    TapAndSettle("SoundButton");
    TapAndSettle("MusicButton");
    TapAndSettle("SoundButton");
    TapAndSettle("MusicButton");
    EXPECT_TRUE(SoundManager::isSoundOn);
    EXPECT_TRUE(SoundManager::isMusicOn);
    // The fallback of 9 tells a stored 0 from a key that was never written.
    EXPECT_EQ(PlayerPrefs::GetInt(SoundManager::kSoundEnabledKey, 9), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(SoundManager::kMusicEnabledKey, 9), 0);
    EXPECT_FLOAT_EQ(SoundManager::instance->soundFx->volume, 1.f);
    EXPECT_FLOAT_EQ(SoundManager::instance->driftFx->volume, 0.25f);
    EXPECT_FLOAT_EQ(SoundManager::instance->musicAudio->volume, 0.99f);
}

// A screen whose sound manager is missing never read the flags: its start must not store the
// defaults over the player's choice.
TEST_F(SettingsPanels, WithoutASoundManagerTheStoredChoiceIsKept) {
    PlayerPrefs::SetInt(SoundManager::kSoundEnabledKey, 1);
    PlayerPrefs::SetInt(SoundManager::kMusicEnabledKey, 1);
    // Builds just the panel on an empty canvas, without the main screen and its sound manager.
    BuildSettingsPanel(UiKit::MakeCanvas("Bare")->transform());
    w.Step(2);
    EXPECT_EQ(PlayerPrefs::GetInt(SoundManager::kSoundEnabledKey, 0), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(SoundManager::kMusicEnabledKey, 0), 1);
}

TEST_F(SettingsPanels, OpeningOnePanelClosesTheOther) {
    OpenMainScreen();
    MoreButtonSetting* settings = Settings();
    MoreLanguage* language = Language();
    EXPECT_TRUE(IsClosed(*settings));
    EXPECT_TRUE(IsClosed(*language));
    EXPECT_EQ(settings->upDownArrow->texture, settings->upTexture);

    // The toggle gives under the finger.
    Button* toggle = ButtonNamed("SettingsButton");
    const RectF r = RectTransform::Of(toggle->gameObject())->screenRect();
    // Pressed and released by hand instead of through TapAndSettle, so that the button's scale can
    // be read while the finger is still down.
    w.PressPixels({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    w.StepSeconds(0.1f);
    EXPECT_LT(toggle->transform()->localScale().x, 0.95f);
    w.Release();
    w.StepSeconds(0.2f);
    EXPECT_NEAR(toggle->transform()->localScale().x, 1.f, 1e-4f);
    EXPECT_TRUE(IsOpen(*settings));
    EXPECT_EQ(settings->upDownArrow->texture, settings->downTexture);

    TapAndSettle("LanguageButton");
    EXPECT_TRUE(IsOpen(*language));
    EXPECT_TRUE(IsClosed(*settings)) << "the settings panel went when the language panel came";
    EXPECT_EQ(settings->upDownArrow->texture, settings->upTexture);
    // This line is logged when the settings button has to close an open language panel. It must be
    // absent here and present after the next tap.
    EXPECT_TRUE(w.LogContains("Language AAAAAAA") == false);

    TapAndSettle("SettingsButton");
    EXPECT_TRUE(IsOpen(*settings));
    EXPECT_TRUE(IsClosed(*language));
    EXPECT_TRUE(w.LogContains("Language AAAAAAA"));

    // A second press on the same toggle closes its own panel and must not bring the other one
    // back.
    TapAndSettle("SettingsButton");
    EXPECT_TRUE(IsClosed(*settings));
    EXPECT_TRUE(IsClosed(*language));
}

// The open flags are static: left open by an earlier visit, they made the first press after a
// return "close" a closed panel. Each visit starts with both closed and the first press opens.
TEST_F(SettingsPanels, EveryVisitStartsClosedAndTheFirstPressOpens) {
    PlayerPrefs::SetInt("receivedRewardDayNum", 1);  // the day's reward taken: no panel over the toggles
    for (const char* toggle : {"SettingsButton", "LanguageButton"}) {
        SCOPED_TRACE(toggle);
        OpenMainScreen();
        TapAndSettle(toggle);
        // Makes sure an open flag really is left set before the screen is loaded again; otherwise
        // the return would prove nothing.
        ASSERT_TRUE(MoreButtonSetting::is_MoreButtons || MoreLanguage::is_Language);
        OpenMainScreen();  // away and back
        EXPECT_TRUE(IsClosed(*Settings()));
        EXPECT_TRUE(IsClosed(*Language()));
        TapAndSettle(toggle);
        if (std::string_view(toggle) == "SettingsButton")
            EXPECT_TRUE(IsOpen(*Settings()));
        else
            EXPECT_TRUE(IsOpen(*Language()));
    }
}

TEST_F(SettingsPanels, TheChosenLanguagesPictureIsShownAndKept) {
    OpenMainScreen();
    TapAndSettle("LanguageButton");
    TapAndSettle("Language_Deutsch");
    MoreLanguage* language = Language();
    // The stored value is the picture's index counted from zero, so the third picture is 2.
    EXPECT_EQ(language->languageFlag_No, 2);
    EXPECT_EQ(PlayerPrefs::GetInt(MoreLanguage::kLanguageKey, 0), 2);
    for (std::size_t i = 0; i < language->mainLanguage_Screen.size(); ++i)
        EXPECT_EQ(language->mainLanguage_Screen[i]->activeSelf(), i == 2) << i;
    OpenMainScreen();
    EXPECT_TRUE(Language()->mainLanguage_Screen[2]->activeSelf()) << "kept for the next visit";
    EXPECT_FALSE(Language()->mainLanguage_Screen[0]->activeSelf());
}

// A stored index past the pictures, or a button number outside 1..N, picks the nearest picture
// instead of indexing past them.
TEST_F(SettingsPanels, LanguagesOutOfRangeAreClamped) {
    const int count = static_cast<int>(LanguagePictures().size());
    for (auto [stored, shown] : {std::pair{-3, 0}, std::pair{99, count - 1}, std::pair{1, 1}}) {
        // Written before the screen is opened, since the index is read when the panel starts.
        PlayerPrefs::SetInt(MoreLanguage::kLanguageKey, stored);
        OpenMainScreen();
        MoreLanguage* language = Language();
        EXPECT_EQ(language->languageFlag_No, shown) << stored;
        // Counts the visible pictures, so a clamp that showed the right one but left another on
        // would still fail.
        int active = 0;
        for (const auto& p : language->mainLanguage_Screen) active += p->activeSelf() ? 1 : 0;
        EXPECT_EQ(active, 1);
    }
    MoreLanguage* language = Language();
    // Button numbers count from 1 and indexes from 0. The number equal to count gives the last
    // index, count - 1, with no clamping; 0 would give -1 and is raised to 0, and count + 5 is
    // lowered to the last.
    for (auto [number, index] : {std::pair{0, 0}, std::pair{count + 5, count - 1}, std::pair{count, count - 1}}) {
        language->selectLanguage_No(number);
        EXPECT_EQ(language->languageFlag_No, index) << number;
        // The clamped index is what gets stored, so the next visit reads a valid one.
        EXPECT_EQ(PlayerPrefs::GetInt(MoreLanguage::kLanguageKey, -1), index);
        EXPECT_TRUE(language->mainLanguage_Screen[static_cast<std::size_t>(index)]->activeSelf());
    }
}

}  // namespace
