#include "content/audio/SoundBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <thread>

#include "tests/content/audio/SignalProbe.h"
#include "tests/support/TestWorld.h"

namespace {

constexpr double kFullScale = 32767.0;

std::span<const int16_t> Pcm(const AudioClipPtr& clip) { return clip->Samples(); }

int Peak(std::span<const int16_t> x) {
    int peak = 0;
    for (int16_t s : x) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

int EdgeMax(std::span<const int16_t> x, std::size_t n) {
    int m = 0;
    for (std::size_t i = 0; i < n && i < x.size(); ++i)
        m = std::max({m, std::abs(static_cast<int>(x[i])), std::abs(static_cast<int>(x[x.size() - 1 - i]))});
    return m;
}

// Brightness proxy: energy of the slope relative to energy of the signal.
double Brightness(std::span<const int16_t> x) {
    double slope = 0.0, level = 0.0;
    for (std::size_t i = 1; i < x.size(); ++i) {
        const double d = static_cast<double>(x[i]) - x[i - 1];
        slope += d * d;
        level += static_cast<double>(x[i]) * x[i];
    }
    return slope / level;
}

const std::vector<std::string> kExpectedEffects = {
    "barrel_hit",           "barricate_hit", "button_press",     "challenge_complete", "challenge_fail",
    "cone_fall_in_water",   "cone_hit",      "container_hit",    "drift_continue",     "drift_release",
    "engine_loop",          "key_pressed",   "perfect_drift",    "player_dead",        "player_wheelie",
    "powercube_collected",  "powercube_hit", "scoretext_moveup", "theme_increment",    "upgrade_bar",
    "upgrade_stamp_effect",
};

}  // namespace

TEST(SoundBankNames, EveryEffectHandleHasAClip) {
    const SoundBank& bank = SoundBank::Get();
    EXPECT_EQ(bank.Names(), kExpectedEffects);
    std::set<std::string_view> handles, names;
    for (const auto& e : SoundBank::Effects()) {
        handles.insert(e.handle);
        names.insert(e.name);
        ASSERT_NE(bank.Clip(e.name), nullptr) << e.handle;
        EXPECT_EQ(bank.Clip(e.name)->name, e.name);
    }
    EXPECT_EQ(handles.size(), kExpectedEffects.size());
    EXPECT_EQ(names.size(), kExpectedEffects.size());
}

TEST(SoundBankNames, UnknownNamesGiveNothingAndTheTypoHasAnAlias) {
    const SoundBank& bank = SoundBank::Get();
    for (std::string_view bad : {"", "nope", "cone_hit ", "CONE_HIT", "SOUND_CONE_HIT", "music_theme_0"})
        EXPECT_EQ(bank.Clip(bad), nullptr) << bad;
    EXPECT_EQ(bank.Clip("barricade_hit"), bank.Clip("barricate_hit"));
}

TEST(SoundBankEffects, EveryClipIsShortCleanAndLevelled) {
    const SoundBank& bank = SoundBank::Get();
    for (const std::string& name : bank.Names()) {
        SCOPED_TRACE(name);
        const AudioClipPtr clip = bank.Clip(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->sampleRate(), SoundBank::kSampleRate);
        EXPECT_EQ(clip->channels(), 1);  // mono, so the sound manager can pan it
        EXPECT_GE(clip->length(), 0.1f);
        EXPECT_LE(clip->length(), 1.5f);
        const auto x = Pcm(clip);
        const int peak = Peak(x);
        EXPECT_GE(peak, kFullScale * 0.60);           // about -3 dBFS: not quiet ...
        EXPECT_LE(peak, kFullScale * 0.75);           // ... and far from clipping
        EXPECT_GT(probe::Rms(x), kFullScale * 0.02);  // more than a stray blip
        if (name == "drift_continue" || name == "engine_loop") {
            EXPECT_LE(probe::SeamJump(x), probe::JumpQuantile(x, 0.99));
        } else {
            EXPECT_LE(EdgeMax(x, 8), kFullScale * 0.01) << "clicks at an end";
        }
    }
}

TEST(SoundBankEffects, SpectraMatchWhatTheyDepict) {
    const SoundBank& bank = SoundBank::Get();
    const double rate = SoundBank::kSampleRate;
    const auto low = {60.0, 90.0, 120.0, 180.0};
    const auto high = {1318.5, 1975.5, 2637.0, 4000.0};
    auto ratio = [&](std::string_view name) {
        const auto x = Pcm(bank.Clip(name));
        return probe::BandEnergy(x, high, rate) / probe::BandEnergy(x, low, rate);
    };
    EXPECT_GT(ratio("perfect_drift"), 100.0);  // a chime lives up high
    EXPECT_LT(ratio("barrel_hit"), 0.1);       // a blast lives down low
    EXPECT_LT(ratio("upgrade_stamp_effect"), 0.1);
}

TEST(SoundBankMusic, LoopsAreWholeBarsGetFasterAndBrighter) {
    const SoundBank& bank = SoundBank::Get();
    double lastBpm = 0.0;
    std::size_t lastBar = SIZE_MAX;
    std::set<std::string> names;
    for (int theme = 0; theme < SoundBank::kThemeCount; ++theme) {
        SCOPED_TRACE(theme);
        const AudioClipPtr clip = bank.MusicLoop(theme);
        ASSERT_NE(clip, nullptr);
        const SoundBank::MusicTiming timing = SoundBank::MusicTimingFor(theme);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->sampleRate(), SoundBank::kSampleRate);
        EXPECT_EQ(clip->FrameCount(), timing.samplesPerBar * static_cast<std::size_t>(timing.bars));
        EXPECT_EQ(timing.bars % 4, 0);  // phrases of four bars
        const double expectedBar = 60.0 * SoundBank::kBeatsPerBar * SoundBank::kSampleRate / timing.bpm;
        EXPECT_NEAR(static_cast<double>(timing.samplesPerBar), expectedBar, 1e-6 * expectedBar);
        EXPECT_GT(timing.bpm, lastBpm);
        EXPECT_LT(timing.samplesPerBar, lastBar);
        lastBpm = timing.bpm;
        lastBar = timing.samplesPerBar;
        names.insert(clip->name);

        const auto x = Pcm(clip);
        EXPECT_LE(probe::SeamJump(x), probe::JumpQuantile(x, 0.99)) << "the loop clicks at its seam";
        const int peak = Peak(x);
        EXPECT_GE(peak, kFullScale * 0.60);
        EXPECT_LE(peak, kFullScale * 0.75);
    }
    EXPECT_EQ(names.size(), static_cast<std::size_t>(SoundBank::kThemeCount));  // the player switches loops by name
    EXPECT_GT(Brightness(Pcm(bank.MusicLoop(SoundBank::kThemeCount - 1))), 1.5 * Brightness(Pcm(bank.MusicLoop(0))));
}

// A headless run asks for silent loops: each must time and loop like the real one (same name, rate
// and length, so the music switches and the beat stay the same) and cost nothing to make.
TEST(SoundBankMusic, SilentLoopsKeepTheRealLoopsNameAndLength) {
    SoundBank::silentMusic = true;
    const SoundBank bank;
    for (int theme : {0, SoundBank::kThemeCount - 1}) {
        SCOPED_TRACE(theme);
        const AudioClipPtr silent = bank.MusicLoop(theme);
        const AudioClipPtr real = SoundBank::BuildMusicLoop(theme);
        ASSERT_NE(silent, nullptr);
        EXPECT_EQ(silent->name, real->name);
        EXPECT_EQ(silent->sampleRate(), real->sampleRate());
        EXPECT_EQ(silent->channels(), real->channels());
        EXPECT_EQ(silent->FrameCount(), real->FrameCount());
        EXPECT_FLOAT_EQ(silent->length(), real->length());
        EXPECT_TRUE(silent->Samples().empty());
        EXPECT_EQ(bank.MusicLoop(theme), silent);  // made once
    }
    SoundBank::silentMusic = false;
}

TEST(SoundBankMusic, ThemesOutOfRangeStillPlayMusic) {
    const SoundBank& bank = SoundBank::Get();
    EXPECT_EQ(bank.MusicLoop(-3), bank.MusicLoop(0));
    EXPECT_EQ(bank.MusicLoop(SoundBank::kThemeCount + 5), bank.MusicLoop(SoundBank::kThemeCount - 1));
    EXPECT_EQ(bank.MusicLoop(2), bank.MusicLoop(2));  // built once
}

TEST(SoundBankDeterminism, TwoBuildsGiveTheSameSamples) {
    const SoundBank& shared = SoundBank::Get();
    const SoundBank fresh;
    for (const std::string& name : shared.Names()) {
        ASSERT_NE(fresh.Clip(name), shared.Clip(name)) << "expected two separate builds";
        EXPECT_EQ(fresh.Clip(name)->Samples(), shared.Clip(name)->Samples()) << name;
    }
    for (int theme : {0, 5, SoundBank::kThemeCount - 1})
        EXPECT_EQ(SoundBank::BuildMusicLoop(theme)->Samples(), shared.MusicLoop(theme)->Samples()) << theme;
}

// The windowed game builds the shared bank on a worker while its window opens: the first Get()
// must wait for the whole bank, and every effect must come out as an inline build makes it.
TEST(SoundBankDeterminism, BuiltAheadOnAWorkerEqualsAnInlineBuild) {
    SoundBank::BuildAhead();  // first in this process: nothing has built the shared bank yet
    const SoundBank& shared = SoundBank::Get();
    const SoundBank inlineBuilt;
    ASSERT_EQ(shared.Names(), kExpectedEffects);
    for (const std::string& name : shared.Names()) {
        const AudioClipPtr a = shared.Clip(name), b = inlineBuilt.Clip(name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->sampleRate(), b->sampleRate()) << name;
        EXPECT_EQ(a->channels(), b->channels()) << name;
        EXPECT_EQ(a->Samples(), b->Samples()) << name;
    }
    SoundBank::StopPreload();  // the worker is done; a second call finds nothing to wait for
    SoundBank::StopPreload();
}

TEST(SoundBankDeterminism, PreloadAndRequestsFromSeveralThreadsAgree) {
    const SoundBank& shared = SoundBank::Get();
    const SoundBank bank;
    bank.StartPreload(SoundBank::PreloadMode::Background);
    bank.StartPreload(SoundBank::PreloadMode::Background);  // a second call must not start a second builder
    AudioClipPtr a, b, c;
    std::thread t1([&] { a = bank.MusicLoop(SoundBank::kThemeCount - 1); });
    std::thread t2([&] { b = bank.MusicLoop(SoundBank::kThemeCount - 1); });
    c = bank.MusicLoop(0);
    t1.join();
    t2.join();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);  // one build, shared
    EXPECT_EQ(a->Samples(), shared.MusicLoop(SoundBank::kThemeCount - 1)->Samples());
    EXPECT_EQ(c->Samples(), shared.MusicLoop(0)->Samples());
}

// Without threads the loops are built on the game thread, one per frame, and the bank then
// leaves the frame; a theme's loop is the same whichever way it was built.
TEST(SoundBankPreload, FrameStepsBuildOneLoopPerFrameOnTheGameThread) {
    TestWorld world;
    const SoundBank bank;
    bank.StartPreload(SoundBank::PreloadMode::FrameSteps);
    EXPECT_EQ(bank.LoopsStarted(), 0);
    world.Step(1);
    EXPECT_EQ(bank.LoopsStarted(), 1);
    world.Step(SoundBank::kThemeCount + 3);
    EXPECT_EQ(bank.LoopsStarted(), SoundBank::kThemeCount);
    const AudioClipPtr built = SoundBank::BuildMusicLoop(3);  // held: the samples live in the clip
    const auto a = Pcm(bank.MusicLoop(3));
    const auto b = Pcm(built);
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end()));
}
