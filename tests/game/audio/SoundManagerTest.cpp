/*
 * Checks the game's sound manager against a headless device: what plays, where in the clip it
 * starts, with which fade, pan and volume, and what is kept in the preferences. The Sound fixture
 * registers scenes and builds managers from short silent clips. A test typically loads a scene,
 * steps the clock, calls the manager's static functions and reads the device's play history and
 * voice states. Plays are looked up by the start of the clip name, so the names matter although
 * the clips are silent. The last test leaves the fixture aside and compares the handles with the
 * real sound bank.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "content/audio/SoundBank.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "game/audio/SoundManager.h"
#include "game/core/ConstantVariables.h"
#include "game/themes/ThemeManager.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "tests/support/GameTestWorld.h"

namespace {

constexpr std::string_view kRunScene = ConstantVariables::EndlessScene_Name;

// At 1000 frames a second one frame is a millisecond, so 0.3 s gives 300 samples. The product is
// rounded, not cut, so that a length with no exact float form does not lose a frame.
AudioClipPtr Silence(std::string name, float seconds) {
    constexpr int kRate = 1000;
    const auto frames = static_cast<std::size_t>(std::lround(seconds * kRate));
    return std::make_shared<AudioClip>(std::move(name), kRate, 1, std::vector<int16_t>(frames, 0));
}

// A fresh application with a headless sound device; the run scene holds a sound manager
// configured the way the game's scene does it (persisting when it becomes the live one).
class Sound : public ::testing::Test {
protected:
    Sound() {
        AudioSource::SetDevice(&device);
        // Themes 0, 1 and 2 get loops of different lengths, which lets a test tell a position
        // scaled to the new loop from one merely copied.
        loops = {Silence("loop_0", 8.f), Silence("loop_1", 4.f), Silence("loop_2", 6.f)};
        // Only these three effects exist here. The drift clip's two seconds are what the drift
        // test counts on when it lets the loop wrap.
        for (auto [name, seconds] :
             {std::pair{SoundManager::SOUND_DRIFT_CONTINUE, 2.f}, std::pair{SoundManager::SOUND_CONE_HIT, 0.3f},
              std::pair{SoundManager::SOUND_BUTTON_PRESS, 0.1f}})
            effects[std::string(name)] = Silence(std::string(name), seconds);
        // Runs at each load of the run scene and reads the fixture's members at that moment, so a
        // test may change loops or beatsPerLoop up to its LoadScene call, but not after.
        SceneManager::AddToBuild(std::string(kRunScene), [this] { built.emplace_back(AddSoundManager()); });
        // These scenes build nothing, so a manager found in one of them has survived from an
        // earlier scene.
        for (const char* other : {"MainScreen", "Levels", "PlayerSelection", "Help_1", "Drift_Mission_3"})
            SceneManager::AddToBuild(other, [] {});
    }
    ~Sound() override {
        // The world goes first, while its audio sources still have a device. The global pointer is
        // then cleared, because the device dies with this fixture.
        World::Get().Reset();
        AudioSource::SetDevice(nullptr);
    }

    SoundManager* AddSoundManager() {
        GameObject* go = GameObject::Create("SoundManager");
        // Kept inactive while the fields are filled, so that activation meets a manager that
        // already has its loops and clips.
        go->SetActive(false);
        auto* sm = go->AddComponent<SoundManager>();
        sm->gameLoopArray = loops;
        sm->clips.insert(effects.begin(), effects.end());
        sm->musicBeatsPerLoop = beatsPerLoop;
        go->SetActive(true);
        // A manager made while another is live fails this check and stays an ordinary object of
        // its scene.
        if (SoundManager::instance == sm) Object::DontDestroyOnLoad(go);
        return sm;
    }

    // These three dereference without a check: call them only while a manager is live.
    static SoundManager& Live() { return *SoundManager::instance; }
    static AudioSource& Music() { return *Live().musicAudio; }
    static AudioSource& Drift() { return *Live().driftFx; }

    // One-shot effects and voices started as loops are told apart by the flag, so asking for
    // cone_hit needs true. The records are copies in the order of the history, and stay valid when
    // more is played.
    std::vector<PlayRecord> Plays(std::string_view prefix, bool oneShots = false) const {
        std::vector<PlayRecord> out;
        for (const PlayRecord& r : device.History())
            if (r.oneShot == oneShots && r.clip.starts_with(prefix)) out.push_back(r);
        return out;
    }
    PlayRecord LastPlay(std::string_view prefix) const {
        auto all = Plays(prefix);
        EXPECT_FALSE(all.empty()) << "nothing played from " << prefix;
        // The expectation above does not stop the test, so an empty result gives a default record
        // here instead of reading the back of an empty vector.
        return all.empty() ? PlayRecord{} : all.back();
    }
    // Follows the voice of the latest loop play, so some loop must have started before.
    VoiceState MusicState() const { return device.State(LastPlay("loop_").voice); }

    HeadlessAudioDevice device;
    GameTestWorld w;  // after the device: the world goes first
    int beatsPerLoop = 0;
    std::vector<AudioClipPtr> loops;
    std::unordered_map<std::string, AudioClipPtr> effects;
    // Filled by the fixture's own scene builder in load order: built[1] is the manager of the
    // second load. Managers a test adds directly are not listed.
    std::vector<Ref<SoundManager>> built;
};

// ---------------------------------------------------------------------------------------------
// Loop changes

struct LoopChange {
    // All in seconds. The expected start is playedFor * newLength / oldLength: 3 s into an 8 s
    // loop becomes 1.5 s of a 4 s loop.
    float oldLength, newLength, playedFor, expectedStart;
};
// GoogleTest finds this by argument lookup and uses it to show the parameter of a failing case.
void PrintTo(const LoopChange& c, std::ostream* os) {
    *os << c.oldLength << " s loop to " << c.newLength << " s loop after " << c.playedFor << " s";
}

class SoundLoopChange : public Sound, public ::testing::WithParamInterface<LoopChange> {};

TEST_P(SoundLoopChange, AThemeRiseGoesOnAtTheSamePointOfTheNewLoop) {
    const LoopChange c = GetParam();
    // Must come before the load, which hands the loops to the manager.
    loops = {Silence("loop_0", c.oldLength), Silence("loop_1", c.newLength)};
    w.LoadScene(kRunScene);
    w.StepSeconds(c.playedFor);
    // Stepping may not land exactly on playedFor, so the position really reached is kept. The
    // strict check below scales this value, and the looser one uses the table's number.
    const float before = Music().time();
    ASSERT_NEAR(before, c.playedFor, 0.05f);
    const AudioDevice::VoiceId voice = LastPlay("loop_0").voice;

    ThemeManager::currentTheme = 1;
    SoundManager::PlayMusicSpeedX(1);

    const PlayRecord now = LastPlay("loop_1");
    EXPECT_EQ(now.voice, voice);  // the same music source switched clips
    EXPECT_TRUE(now.loop);
    EXPECT_NEAR(now.startTime, before * c.newLength / c.oldLength, 1e-3f);
    EXPECT_NEAR(now.startTime, c.expectedStart, 0.06f);
    EXPECT_EQ(device.Clip(voice)->name, "loop_1");
    w.StepSeconds(0.5f);
    // The remainder covers a wrap of the new loop: the case near the seam starts at about 3.95 s
    // of 4 s, so half a second later it stands at about 0.45 s.
    EXPECT_NEAR(Music().time(), std::fmod(now.startTime + 0.5f, c.newLength), 0.05f);
    // The old loop has its first start and no other, so the change did not play it again.
    EXPECT_EQ(Plays("loop_0").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Lengths, SoundLoopChange,
                         ::testing::Values(LoopChange{8.f, 8.f, 3.f, 3.f},    // equal loops: the same time
                                           LoopChange{8.f, 4.f, 3.f, 1.5f},   // faster loop: same bar
                                           LoopChange{4.f, 8.f, 3.f, 6.f},    // slower loop
                                           LoopChange{8.f, 4.f, 7.9f, 3.95f}  // near the seam
                                           ));

TEST_F(Sound, AThemeRiseOnTheBankLoopsKeepsTheBeat) {
    const SoundBank& bank = SoundBank::Get();
    loops = {bank.MusicLoop(0), bank.MusicLoop(1)};
    w.LoadScene(kRunScene);
    w.StepSeconds(5.3f);
    // Seconds times beats per minute over 60 gives beats. Beats are compared because the same
    // point of the song may lie at different seconds in each loop: at 120 beats a minute, 5.3 s
    // would be beat 10.6.
    const double beatBefore = Music().time() * SoundBank::MusicTimingFor(0).bpm / 60.0;
    SoundManager::PlayMusicSpeedX(1);
    const double beatAfter = LastPlay("music_theme_1").startTime * SoundBank::MusicTimingFor(1).bpm / 60.0;
    EXPECT_NEAR(beatAfter, beatBefore, 0.01);
    EXPECT_GT(beatBefore, 8.0);  // well into the loop, so a restart would show
}

// The loops are one song: the new one starts at once at the same point, silent, and takes over
// with a short crossfade on the next beat of the old one.
TEST_F(Sound, ALoopChangeCrossfadesOnTheNextBeat) {
    beatsPerLoop = 16;  // 8 s loop: a beat every 0.5 s
    w.LoadScene(kRunScene);
    w.StepSeconds(3.2f);
    const float before = Music().time();
    SoundManager::PlayMusicSpeedX(1);  // a 4 s loop
    const PlayRecord change = LastPlay("loop_1");
    // The new loop is half as long, so about 3.2 s in the old one becomes about 1.6 s here.
    EXPECT_NEAR(change.startTime, before / 2.f, 1e-3f);
    // With beats at 3.0 s and 3.5 s, a change at about 3.2 s waits about 0.3 s.
    EXPECT_NEAR(change.fade.delay, 3.5f - before, 1e-3f) << "waits for the beat at 3.5 s";
    EXPECT_FLOAT_EQ(change.fade.seconds, SoundManager::kMusicCrossfade);
    EXPECT_EQ(device.FadingOut(), 1) << "the old loop plays on meanwhile";
    EXPECT_NEAR(Music().time(), before / 2.f, 1e-3f) << "the source's time is the new loop's";
    // Steps over the wait and the whole crossfade with 0.02 s to spare, so that the old loop is
    // gone and the new one has reached its full level.
    w.StepSeconds(3.5f - before + SoundManager::kMusicCrossfade + 0.02f);
    EXPECT_EQ(device.FadingOut(), 0);
    EXPECT_FLOAT_EQ(device.Level(change.voice), 1.f);
}

TEST_F(Sound, TheUpgradeScreensPauseFadesTheMusicOutAndItsResumeFadesItIn) {
    w.LoadScene(kRunScene);
    w.StepSeconds(1.f);
    const AudioDevice::VoiceId music = LastPlay("loop_0").voice;
    EXPECT_FLOAT_EQ(LastPlay("loop_0").fade.seconds, SoundManager::kMusicFade) << "the first start rises too";
    SoundManager::pauseMusic();
    EXPECT_EQ(device.LastTransition(music).kind, VoiceTransition::Kind::Pause);
    EXPECT_FLOAT_EQ(device.LastTransition(music).fade.seconds, SoundManager::kMusicFade);
    // The fade has to fit into this half second for the level to be exactly zero below.
    w.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(device.Level(music), 0.f);
    SoundManager::resumeMusic();
    EXPECT_FLOAT_EQ(LastPlay("loop_0").fade.seconds, SoundManager::kMusicFade);
    EXPECT_EQ(MusicState(), VoiceState::Playing);
}

struct Place {
    const char* name;
    Vector3 where;
    // Bounds of the accepted pan, both ends included; negative values lie to the left.
    float minPan, maxPan;
};
void PrintTo(const Place& p, std::ostream* os) { *os << p.name; }
class SoundPlaces : public Sound, public ::testing::WithParamInterface<Place> {};

// Effects are placed where they happen as the main camera sees it; the camera here stands at
// (0, 2, -10) looking along +z, so +x is to its right.
TEST_P(SoundPlaces, EffectsArePannedByWhereTheyHappen) {
    w.LoadScene(kRunScene);
    // Made after the load, so that the camera belongs to the scene in which the effect plays.
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    cam->transform()->SetPosition({0.f, 2.f, -10.f});
    SoundManager::PlaySfx(SoundManager::SOUND_CONE_HIT, GetParam().where);
    const auto shots = Plays("cone_hit", true);
    // Stops the test on a wrong count, since the next lines index the first record.
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_GE(shots[0].pan, GetParam().minPan);
    EXPECT_LE(shots[0].pan, GetParam().maxPan);
}

// Seen from the camera, right and left lie 8 units to the side and 8 ahead, which is 45 degrees,
// and must mirror each other. The far one is 100 units straight to the side and must come within
// 0.001 of the widest pan. The last argument names each case, and GoogleTest accepts only letters,
// digits and underscores there.
INSTANTIATE_TEST_SUITE_P(
    Places, SoundPlaces,
    ::testing::Values(Place{"ahead", {0.f, 0.f, 10.f}, -0.01f, 0.01f},
                      Place{"right", {8.f, 0.f, -2.f}, 0.5f, SoundManager::kPanWidth},
                      Place{"left", {-8.f, 0.f, -2.f}, -SoundManager::kPanWidth, -0.5f},
                      Place{
                          "far_right", {100.f, 0.f, -10.f}, SoundManager::kPanWidth - 1e-3f, SoundManager::kPanWidth}),
    [](const auto& tp) { return std::string(tp.param.name); });

// A point at x = 50 would be well to one side of a camera at the origin looking along z. With no
// camera the effect is still played, only centred.
TEST_F(Sound, WithoutACameraEffectsPlayInTheMiddle) {
    w.LoadScene(kRunScene);
    SoundManager::PlaySfx(SoundManager::SOUND_CONE_HIT, Vector3{50.f, 0.f, 0.f});
    ASSERT_EQ(Plays("cone_hit", true).size(), 1u);
    EXPECT_FLOAT_EQ(Plays("cone_hit", true)[0].pan, 0.f);
}

// The theme number is clamped at both ends: with three loops, 9 gives index 2 and -1 gives index
// 0.
TEST_F(Sound, ThemesPastTheLastLoopGetTheLastOne) {
    w.LoadScene(kRunScene);
    SoundManager::PlayMusicSpeedX(9);
    EXPECT_EQ(Music().clip->name, "loop_2");
    SoundManager::PlayMusicSpeedX(-1);
    EXPECT_EQ(Music().clip->name, "loop_0");
}

TEST_F(Sound, LoopsMissingFromTheArrayAreLoadedOnFirstUse) {
    std::vector<int> asked;
    // Takes the place of the fixture's builder for the run scene, so built stays empty in this
    // test.
    SceneManager::AddToBuild(std::string(kRunScene), [&] {
        SoundManager* sm = AddSoundManager();
        // Three empty slots keep the number of themes while leaving the clips out. Clearing them
        // after activation is early enough, because the first loop is looked up later: the loader
        // is still asked for theme 0.
        sm->gameLoopArray.assign(3, nullptr);
        sm->musicLoader = [&](int theme) {
            asked.push_back(theme);
            return loops[static_cast<std::size_t>(theme)];
        };
    });
    w.LoadScene(kRunScene);
    w.Step(3);
    EXPECT_EQ(asked, std::vector<int>{0});
    SoundManager::PlayMusicSpeedX(2);
    SoundManager::PlayMusicSpeedX(0);
    SoundManager::PlayMusicSpeedX(2);
    // Going back to theme 0 and then again to 2 asks for nothing new, since a loop once loaded is
    // kept.
    EXPECT_EQ(asked, (std::vector<int>{0, 2}));
    EXPECT_EQ(Music().clip->name, "loop_2");
}

// ---------------------------------------------------------------------------------------------
// Scene loads

TEST_F(Sound, AStageReloadLeavesTheSameLoopPlaying) {
    w.LoadScene(kRunScene);
    w.StepSeconds(2.f);
    SoundManager* live = SoundManager::instance.get();
    ASSERT_NE(live, nullptr);

    w.LoadScene(kRunScene);
    w.StepSeconds(1.f);
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(SoundManager::instance.get(), live);
    SoundManager* copy = built[1].get();
    ASSERT_NE(copy, nullptr);
    // The second manager has no music source and no audio source on its object at all, so it
    // cannot start a loop over the live one. It still marks its scene as gameplay.
    EXPECT_FALSE(copy->musicAudio);
    EXPECT_TRUE(copy->gameObject()->GetComponents<AudioSource>().empty());
    EXPECT_TRUE(copy->isGamePlayScene);

    SoundManager::PlayMusicSpeedX(ThemeManager::currentTheme);  // the same loop asked again
    w.Step();
    // One play in all: neither the reload nor the repeated request started the loop again. The
    // position agrees, 2 s before the load plus 1 s after it.
    EXPECT_EQ(Plays("loop_").size(), 1u);
    EXPECT_NEAR(Music().time(), 3.f, 0.06f);
    EXPECT_EQ(MusicState(), VoiceState::Playing);
}

TEST_F(Sound, AReloadAfterARiseSwitchesToTheNewThemesLoop) {
    w.LoadScene(kRunScene);
    w.StepSeconds(2.f);
    // Set before the load, which picks the loop by it. Two seconds are a quarter of the 8 s loop,
    // and a quarter of the 4 s loop is the 1 s expected below.
    ThemeManager::currentTheme = 1;  // carried over to the next stage
    w.LoadScene(kRunScene);
    EXPECT_EQ(Music().clip->name, "loop_1");
    EXPECT_NEAR(LastPlay("loop_1").startTime, 1.f, 0.06f);
}

TEST_F(Sound, PausedMusicGoesOnWhereItStoppedWhenTheNextStageLoads) {
    w.LoadScene(kRunScene);
    w.StepSeconds(2.f);
    SoundManager::pauseMusic();  // the upgrade screen
    w.StepSeconds(1.5f);
    EXPECT_EQ(MusicState(), VoiceState::Paused);
    // The 1.5 s spent paused do not count.
    EXPECT_NEAR(Music().time(), 2.f, 0.06f);

    // No resumeMusic call is needed: loading a gameplay scene lets the paused music go on by
    // itself.
    w.LoadScene(kRunScene);
    EXPECT_EQ(MusicState(), VoiceState::Playing);
    EXPECT_NEAR(LastPlay("loop_0").startTime, 2.f, 0.06f);
}

TEST_F(Sound, PauseAndResumeKeepThePosition) {
    w.LoadScene(kRunScene);
    w.StepSeconds(1.f);
    SoundManager::pauseMusic();
    w.StepSeconds(1.f);
    SoundManager::resumeMusic();
    w.StepSeconds(0.5f);
    // One second played, one paused and half a second played make 1.5 s.
    EXPECT_NEAR(Music().time(), 1.5f, 0.06f);
    EXPECT_TRUE(Music().isPlaying());
}

struct SceneCase {
    const char* scene;
    bool gameplay;
};
void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.scene; }

class SoundScenes : public Sound, public ::testing::WithParamInterface<SceneCase> {};

// The run scene is loaded first because it alone makes a manager, which then persists into the
// scene under test.
TEST_P(SoundScenes, MenusPauseTheMusicAndGameplayScenesPlayIt) {
    w.LoadScene(kRunScene);
    w.StepSeconds(1.f);
    w.LoadScene(GetParam().scene);
    w.StepSeconds(1.f);
    EXPECT_EQ(Live().isGamePlayScene, GetParam().gameplay);
    EXPECT_EQ(Music().isPlaying(), GetParam().gameplay);
    // A gameplay scene adds its second to the one already played, while a menu holds the music at
    // 1 s.
    EXPECT_NEAR(Music().time(), GetParam().gameplay ? 2.f : 1.f, 0.06f);
    // Holds for both kinds of scene: gameplay carries the running loop over without a new start.
    EXPECT_EQ(Plays("loop_").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Scenes, SoundScenes,
                         ::testing::Values(SceneCase{"MainScreen", false}, SceneCase{"Levels", false},
                                           SceneCase{"PlayerSelection", false}, SceneCase{"Help_1", true},
                                           SceneCase{"Drift_Mission_3", true}),
                         [](const auto& tp) { return std::string(tp.param.scene); });

// ---------------------------------------------------------------------------------------------
// Switches and the store

struct StoredFlags {
    int sound, music;  // -1: no key
    bool soundOn, musicOn;
};
void PrintTo(const StoredFlags& f, std::ostream* os) {
    *os << "stored sound " << f.sound << ", music " << f.music << " (-1: none)";
}

class SoundFlags : public Sound, public ::testing::WithParamInterface<StoredFlags> {};

// Whatever the key names suggest, a stored 1 reads as off, and 0 or no key as on.
TEST_P(SoundFlags, AreTheNegationOfTheStoredValuesReadAtCreation) {
    const StoredFlags f = GetParam();
    // The store has to be written before the load, since the manager reads it when created. A
    // value of -1 writes nothing and leaves the key absent.
    if (f.sound >= 0) PlayerPrefs::SetInt(SoundManager::kSoundEnabledKey, f.sound);
    if (f.music >= 0) PlayerPrefs::SetInt(SoundManager::kMusicEnabledKey, f.music);
    // Stale flags from an earlier manager must not survive the read.
    SoundManager::isSoundOn = !f.soundOn;
    SoundManager::isMusicOn = !f.musicOn;
    w.LoadScene(kRunScene);
    EXPECT_EQ(SoundManager::isSoundOn, f.soundOn);
    EXPECT_EQ(SoundManager::isMusicOn, f.musicOn);
}

// The last two rows give sound and music opposite values, so that a mix-up of the two keys would
// show.
INSTANTIATE_TEST_SUITE_P(Store, SoundFlags,
                         ::testing::Values(StoredFlags{-1, -1, true, true},  // a new player
                                           StoredFlags{0, 0, true, true}, StoredFlags{1, 1, false, false},
                                           StoredFlags{1, 0, false, true}, StoredFlags{0, 1, true, false}));

TEST_F(Sound, TheLiveManagerStoresTheNegatedFlagsWhenItGoes) {
    // No scene is loaded here. The first manager made becomes the live one and the second is only
    // a copy.
    SoundManager* live = AddSoundManager();
    SoundManager* copy = AddSoundManager();
    w.Step();
    ASSERT_EQ(SoundManager::instance.get(), live);

    // A copy made after the store changed does not read it.
    PlayerPrefs::SetInt(SoundManager::kSoundEnabledKey, 1);
    // The store now says off, yet the flag stays on, because this manager is a copy as well.
    AddSoundManager();
    EXPECT_TRUE(SoundManager::isSoundOn);
    // Cleared so that the checks after the copy's end can tell whether it wrote anything.
    PlayerPrefs::DeleteKey(SoundManager::kSoundEnabledKey);

    SoundManager::isSoundOn = false;
    SoundManager::isMusicOn = true;
    // Only the live manager stores the flags. If a copy did so too, each discarded one would write
    // to the preferences.
    Object::Destroy(copy->gameObject());
    w.Step();
    EXPECT_FALSE(PlayerPrefs::HasKey(SoundManager::kSoundEnabledKey));
    EXPECT_FALSE(PlayerPrefs::HasKey(SoundManager::kMusicEnabledKey));

    Object::Destroy(live->gameObject());
    w.Step();
    // Sound off is stored as 1 and music on as 0. The default of -1 would give away a key that was
    // never written.
    EXPECT_EQ(PlayerPrefs::GetInt(SoundManager::kSoundEnabledKey, -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(SoundManager::kMusicEnabledKey, -1), 0);
    EXPECT_FALSE(SoundManager::instance);
}

TEST_F(Sound, QuittingStoresTheFlags) {
    w.LoadScene(kRunScene);
    SoundManager::isMusicOn = false;
    // Shutting the world down is enough to store the flags, with no explicit destroy. Sound was on
    // because no key existed, hence the 0 below.
    World::Get().Shutdown();
    EXPECT_EQ(PlayerPrefs::GetInt(SoundManager::kSoundEnabledKey, -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(SoundManager::kMusicEnabledKey, -1), 1);
}

TEST_F(Sound, EffectsOverlapWhenOnAndPlayNothingWhenOff) {
    w.LoadScene(kRunScene);
    // The shared effects source is returned whether or not a sound comes out, as the same check
    // with the switch off shows. A null result is left for the case without a manager.
    EXPECT_EQ(SoundManager::PlaySfx(SoundManager::SOUND_CONE_HIT), Live().soundFx.get());
    SoundManager::PlaySfx(SoundManager::SOUND_CONE_HIT);
    EXPECT_EQ(Plays("cone_hit", true).size(), 2u);
    // Two hits at the same moment both sound, so a one-shot does not cut off the one before.
    EXPECT_EQ(device.ActiveOneShots(), 2);
    // The cone clip lasts 0.3 s, so both hits have ended by now and the count of zero further down
    // speaks for the switched-off sounds alone.
    w.StepSeconds(0.5f);

    SoundManager::isSoundOn = false;
    EXPECT_EQ(SoundManager::PlaySfx(SoundManager::SOUND_BUTTON_PRESS), Live().soundFx.get());
    SoundManager::PlayDrift(SoundManager::SOUND_DRIFT_CONTINUE);
    EXPECT_TRUE(Plays("button_press", true).empty());
    EXPECT_TRUE(Plays("drift_continue").empty());
    EXPECT_EQ(device.ActiveOneShots(), 0);
    EXPECT_TRUE(Music().isPlaying());  // music has its own switch
}

TEST_F(Sound, MusicOffKeepsTheMusicFromPlaying) {
    // A stored 1 means off, and it must be there before the manager is created.
    PlayerPrefs::SetInt(SoundManager::kMusicEnabledKey, 1);
    w.LoadScene(kRunScene);
    w.Step(5);
    // Neither the scene's start, a theme change nor a resume gets past the switch, while effects
    // still play.
    SoundManager::PlayMusicSpeedX(1);
    SoundManager::resumeMusic();
    w.Step();
    EXPECT_TRUE(Plays("loop_").empty());
    EXPECT_FALSE(Music().isPlaying());
    SoundManager::PlaySfx(SoundManager::SOUND_CONE_HIT);
    EXPECT_EQ(Plays("cone_hit", true).size(), 1u);
}

TEST_F(Sound, SwitchingMusicOffPausesWhatPlays) {
    w.LoadScene(kRunScene);
    w.StepSeconds(1.f);
    SoundManager::isMusicOn = false;
    // With the flag off, this request does not change the loop. It pauses the running one, which
    // keeps its clip.
    SoundManager::PlayMusicSpeedX(1);
    EXPECT_EQ(MusicState(), VoiceState::Paused);
    EXPECT_EQ(Music().clip->name, "loop_0");
}

TEST_F(Sound, TheDriftLoopFadesOutOnReleaseAndGoesOnFromItsPosition) {
    w.LoadScene(kRunScene);
    SoundManager::PlayDrift(SoundManager::SOUND_DRIFT_CONTINUE);
    const PlayRecord first = LastPlay("drift_continue");
    EXPECT_TRUE(first.loop);
    EXPECT_FLOAT_EQ(first.volume, SoundManager::kCreationDriftVolume * SoundManager::kDriftMix);
    EXPECT_FLOAT_EQ(first.startTime, 0.f);
    EXPECT_FLOAT_EQ(first.fade.seconds, SoundManager::kDriftFadeIn);  // the first start rises too
    w.StepSeconds(0.5f);

    SoundManager::stopDrift();
    // The voice counts as paused at once, without waiting for the fade-out, which travels with the
    // transition checked below.
    EXPECT_EQ(device.State(first.voice), VoiceState::Paused);
    const VoiceTransition released = device.LastTransition(first.voice);
    EXPECT_EQ(released.kind, VoiceTransition::Kind::Pause);
    EXPECT_FLOAT_EQ(released.fade.seconds, SoundManager::kDriftFadeOut);
    w.StepSeconds(1.f);
    // Half a second was played before the release, and the second of pause that follows does not
    // move it.
    const float heldAt = 0.5f;
    EXPECT_NEAR(Drift().time(), heldAt, 0.05f);

    SoundManager::PlayDrift(SoundManager::SOUND_DRIFT_CONTINUE);
    const PlayRecord again = LastPlay("drift_continue");
    EXPECT_EQ(again.voice, first.voice);
    EXPECT_NEAR(again.startTime, heldAt, 0.05f);
    EXPECT_FLOAT_EQ(again.fade.seconds, SoundManager::kDriftFadeIn);
    EXPECT_EQ(device.State(again.voice), VoiceState::Playing);
    SoundManager::PlayDrift(SoundManager::SOUND_DRIFT_CONTINUE);  // still drifting: no restart
    EXPECT_EQ(Plays("drift_continue").size(), 2u);
    // The clip is 2 s long, so two seconds from 0.5 s lead right round to 0.5 s again.
    w.StepSeconds(2.f);  // loops past its end
    EXPECT_TRUE(Drift().isPlaying());
    EXPECT_NEAR(Drift().time(), heldAt, 0.06f);
    EXPECT_TRUE(Music().isPlaying());
}

// No scene is loaded, so there is no live manager. The four calls that play something log one
// message each, which makes 4, and the controls after them do nothing and log nothing, so the
// count stays.
TEST_F(Sound, WithoutAManagerNothingPlaysAndThePlayersSaySo) {
    const AudioClipPtr clip = loops[0];
    EXPECT_EQ(SoundManager::PlaySfx(SoundManager::SOUND_CONE_HIT), nullptr);
    SoundManager::PlayMusic(clip);
    SoundManager::PlayMusicSpeedX(0);
    SoundManager::PlayDrift(SoundManager::SOUND_DRIFT_CONTINUE);
    EXPECT_EQ(Debug::Count("No SoundManager found"), 4u);
    SoundManager::stopDrift();
    SoundManager::pauseMusic();
    SoundManager::resumeMusic();
    SoundManager::MusicVolume(0.f);
    EXPECT_EQ(Debug::Count("No SoundManager found"), 4u);
    EXPECT_TRUE(device.History().empty());
}

TEST_F(Sound, AnUnknownHandleIsLoggedAndPlaysNothing) {
    w.LoadScene(kRunScene);
    // The message carries the unknown handle, so a misspelt one can be found in the log.
    SoundManager::PlaySfx("no_such_sound");
    EXPECT_TRUE(Debug::Contains("Sound clip not found: no_such_sound"));
    EXPECT_TRUE(Plays("", true).empty());
}

// ---------------------------------------------------------------------------------------------
// Volumes

TEST_F(Sound, SwitchesGiveTheConstantVolumesAndCreationKeepsItsOwn) {
    w.LoadScene(kRunScene);
    // A new manager starts with its own volumes, and the drift's 0.5 differs from the 0.25 that a
    // switch sets. The constants replace these values once the flags are applied.
    EXPECT_FLOAT_EQ(Music().volume, 1.f);
    EXPECT_FLOAT_EQ(Live().soundFx->volume, 1.f);
    EXPECT_FLOAT_EQ(Drift().volume, 0.5f);

    struct Case {
        bool on;
        float music, effects, drift;
    };
    // On, off and on again: the third round shows that switching off does not lose the volumes to
    // return to.
    for (const Case c : {Case{true, 0.99f, 1.f, 0.25f}, Case{false, 0.f, 0.f, 0.f}, Case{true, 0.99f, 1.f, 0.25f}}) {
        SCOPED_TRACE(c.on);
        SoundManager::isSoundOn = c.on;
        SoundManager::isMusicOn = c.on;
        SoundManager::ApplySoundFlag();
        SoundManager::ApplyMusicFlag();
        w.Step();
        EXPECT_FLOAT_EQ(Music().volume, c.music);
        EXPECT_FLOAT_EQ(device.Params(LastPlay("loop_").voice).volume, c.music * SoundManager::kMusicMix);
        EXPECT_FLOAT_EQ(Live().soundFx->volume, c.effects);
        EXPECT_FLOAT_EQ(Drift().volume, c.drift);
    }
    SoundManager::PlaySfx(SoundManager::SOUND_CONE_HIT);
    SoundManager::PlayDrift(SoundManager::SOUND_DRIFT_CONTINUE);
    // What reaches the device is the channel's volume times its share of the mix.
    EXPECT_FLOAT_EQ(Plays("cone_hit", true).back().volume,
                    ConstantVariables::audioSoundFXVolume_Constant * SoundManager::kEffectsMix);
    EXPECT_FLOAT_EQ(LastPlay("drift_continue").volume,
                    ConstantVariables::audioDriftFXVolume_Constant * SoundManager::kDriftMix);
    // Ties the constant to the 0.99 written out in the table above, so that changing one without
    // the other fails here.
    EXPECT_FLOAT_EQ(ConstantVariables::audioMusicVolume_Constant, 0.99f);
}

TEST_F(Sound, StereoPanMovesTheMusicOnly) {
    w.LoadScene(kRunScene);
    SoundManager::MusicStereoPan(-0.5f);
    w.Step();
    EXPECT_FLOAT_EQ(device.Params(LastPlay("loop_").voice).pan, -0.5f);
    // The drift source stays centred.
    EXPECT_FLOAT_EQ(Drift().panStereo, 0.f);
}

// ---------------------------------------------------------------------------------------------
// The bank

TEST(SoundHandles, NameTheBankClips) {
    const std::pair<std::string_view, std::string_view> handles[] = {
        {"SOUND_BUTTON_PRESS", SoundManager::SOUND_BUTTON_PRESS},
        {"SOUND_CHALLENGE_COMPLETE", SoundManager::SOUND_CHALLENGE_COMPLETE},
        {"SOUND_CHALLENGE_FAIL", SoundManager::SOUND_CHALLENGE_FAIL},
        {"SOUND_CONE_HIT", SoundManager::SOUND_CONE_HIT},
        {"SOUND_CONTAINER_HIT", SoundManager::SOUND_CONTAINER_HIT},
        {"SOUND_BARREL_HIT", SoundManager::SOUND_BARREL_HIT},
        {"SOUND_BARRICATE_HIT", SoundManager::SOUND_BARRICATE_HIT},
        {"SOUND_PlayerDead", SoundManager::SOUND_PlayerDead},
        {"SOUND_DRIFT_RELEASE", SoundManager::SOUND_DRIFT_RELEASE},
        {"SOUND_DRIFT_CONTINUE", SoundManager::SOUND_DRIFT_CONTINUE},
        {"SOUND_PERFECT_DRIFT", SoundManager::SOUND_PERFECT_DRIFT},
        {"SOUND_THEME_INCREMENT", SoundManager::SOUND_THEME_INCREMENT},
        {"SOUND_POWERCUBE_COLLECTED", SoundManager::SOUND_POWERCUBE_COLLECTED},
        {"SOUND_POWERCUBE_HIT", SoundManager::SOUND_POWERCUBE_HIT},
        {"SOUND_KEY_PRESSED", SoundManager::SOUND_KEY_PRESSED},
        {"Sound_CONE_FALL_IN_WATER", SoundManager::Sound_CONE_FALL_IN_WATER},
        {"SOUND_SCORETEXT_MOVEUP", SoundManager::SOUND_SCORETEXT_MOVEUP},
        {"SOUND_UPGRADE_STAMP_EFFECT", SoundManager::SOUND_UPGRADE_STAMP_EFFECT},
        {"SOUND_UPGRADE_BAR", SoundManager::SOUND_UPGRADE_BAR},
        {"SOUND_PlayerWheelie", SoundManager::SOUND_PlayerWheelie},
        {"SOUND_ENGINE", SoundManager::SOUND_ENGINE},
    };
    const SoundBank& bank = SoundBank::Get();
    // With equal sizes and each handle found below, the bank has no effect that this list lacks.
    // An effect added to the bank must therefore be added here too.
    EXPECT_EQ(SoundBank::Effects().size(), std::size(handles));
    for (const auto& [handle, value] : handles) {
        SCOPED_TRACE(handle);
        const auto& effects = SoundBank::Effects();
        auto it = std::find_if(effects.begin(), effects.end(), [&](const auto& e) { return e.handle == handle; });
        // Stops the test before the end iterator would be dereferenced.
        ASSERT_NE(it, effects.end());
        EXPECT_EQ(it->name, value);
        ASSERT_NE(bank.Clip(value), nullptr);
    }
    const AudioClipPtr drift = bank.Clip(SoundManager::SOUND_DRIFT_CONTINUE);
    EXPECT_GT(drift->length(), 0.2f);  // a loop, not a blip
}

}  // namespace
