/*
 * Plays clips on a HeadlessAudioDevice, moves its clock forward by hand with Update, and reads
 * back state, position, level and history. The fixture gives each test its own device with one
 * voice already created. Since time passes only through Update, the expected positions can be
 * worked out exactly and nothing waits for real playback.
 */
#include "platform/headless/HeadlessAudioDevice.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "tests/support/AllocCounter.h"

namespace {

constexpr int kRate = 1000;  // one frame per millisecond keeps lengths exact

AudioClipPtr Clip(const std::string& name, float seconds, int channels = 1) {
    const auto frames = static_cast<std::size_t>(seconds * kRate);
    // The vector holds frames times channels samples, so a clip keeps its length in seconds
    // whatever its channel count. The sample value does not matter to these tests.
    return std::make_shared<AudioClip>(name, kRate, channels, std::vector<int16_t>(frames * channels, 100));
}

VoiceParams Params(bool loop, float pitch = 1.f, float volume = 1.f, float pan = 0.f) {
    VoiceParams p;
    p.loop = loop;
    p.pitch = pitch;
    p.volume = volume;
    p.pan = pan;
    return p;
}

class HeadlessAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetQuiet(true);
        // Messages from earlier tests would otherwise count towards the single warning that
        // VoicesAreLimitedWithOneWarning expects.
        Debug::Clear();
        voice = device.CreateVoice();
        ASSERT_NE(voice, AudioDevice::kNoVoice);
    }
    // seconds is the length of one update, not the total: Step(0.1f, 3) moves the clock by 0.3.
    void Step(float seconds, int steps) {
        for (int i = 0; i < steps; ++i) device.Update(seconds);
    }

    HeadlessAudioDevice device;
    AudioDevice::VoiceId voice = AudioDevice::kNoVoice;
};

TEST_F(HeadlessAudioTest, HasNoOutput) { EXPECT_FALSE(device.HasOutput()); }

// start and time are positions within the clip, while elapsed is device time, before pitch is
// applied. A voice that has stopped is expected to report position 0.
struct AdvanceCase {
    const char* name;
    float length;
    bool loop;
    float pitch;
    float start;
    float elapsed;
    VoiceState state;
    float time;
};

// GoogleTest finds this by its name and prints the case's name in failures instead of its raw
// bytes.
void PrintTo(const AdvanceCase& c, std::ostream* os) { *os << c.name; }

class HeadlessAdvanceTest : public HeadlessAudioTest, public ::testing::WithParamInterface<AdvanceCase> {};

TEST_P(HeadlessAdvanceTest, TimeAdvancesByElapsedTimesPitch) {
    const AdvanceCase& c = GetParam();
    device.Play(voice, Clip("clip", c.length), Params(c.loop, c.pitch), c.start);
    // Ten updates make the position add up over several steps. With elapsed at 0 they move
    // nothing, so those cases show what Play alone does with a start beyond the clip's length.
    Step(c.elapsed / 10, 10);
    EXPECT_EQ(device.State(voice), c.state);
    EXPECT_NEAR(device.GetTime(voice), c.time, 1e-4f);
}

// Worked positions: loopWraps reaches 0.5 + 0.8 = 1.3 in a 1 second loop, which leaves 0.3.
// loopWrapsTwice runs 1.0 through a 0.4 second loop and is 0.2 into the third round. startWrapped
// turns 2.25 into 0.25, but without looping a start past the end stops the voice.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeadlessAdvanceTest,
    ::testing::Values(AdvanceCase{"plain", 2.f, false, 1.f, 0.f, 0.5f, VoiceState::Playing, 0.5f},
                      AdvanceCase{"fromTime", 2.f, false, 1.f, 0.75f, 0.5f, VoiceState::Playing, 1.25f},
                      AdvanceCase{"doublePitch", 2.f, false, 2.f, 0.f, 0.5f, VoiceState::Playing, 1.f},
                      AdvanceCase{"halfPitch", 2.f, true, 0.5f, 0.f, 0.5f, VoiceState::Playing, 0.25f},
                      AdvanceCase{"loopWraps", 1.f, true, 1.f, 0.5f, 0.8f, VoiceState::Playing, 0.3f},
                      AdvanceCase{"loopWrapsTwice", 0.4f, true, 1.f, 0.f, 1.f, VoiceState::Playing, 0.2f},
                      AdvanceCase{"startWrapped", 1.f, true, 1.f, 2.25f, 0.f, VoiceState::Playing, 0.25f},
                      AdvanceCase{"endsAndStops", 1.f, false, 1.f, 0.f, 1.2f, VoiceState::Stopped, 0.f},
                      AdvanceCase{"startPastEnd", 1.f, false, 1.f, 1.5f, 0.f, VoiceState::Stopped, 0.f}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(HeadlessAudioTest, PauseKeepsTimeAndResumeGoesOn) {
    device.Play(voice, Clip("loop", 2.f), Params(true), 0.f);
    Step(0.1f, 3);
    device.Pause(voice);
    Step(0.1f, 5);
    EXPECT_EQ(device.State(voice), VoiceState::Paused);
    // Only the three steps before the pause count; the five after it add nothing. The two steps
    // after Resume then bring the position to 0.5.
    EXPECT_NEAR(device.GetTime(voice), 0.3f, 1e-5f);
    device.Resume(voice);
    Step(0.1f, 2);
    EXPECT_EQ(device.State(voice), VoiceState::Playing);
    EXPECT_NEAR(device.GetTime(voice), 0.5f, 1e-5f);
    device.Resume(voice);  // resuming a playing voice changes nothing
    EXPECT_NEAR(device.GetTime(voice), 0.5f, 1e-5f);
}

TEST_F(HeadlessAudioTest, SetTimeMovesPlayingAndPausedVoicesOnly) {
    device.Play(voice, Clip("loop", 1.f), Params(true), 0.f);
    device.SetTime(voice, 0.6f);
    EXPECT_NEAR(device.GetTime(voice), 0.6f, 1e-6f);
    device.Pause(voice);
    device.SetTime(voice, 1.7f);
    EXPECT_NEAR(device.GetTime(voice), 0.7f, 1e-5f) << "wrapped into the loop";
    device.Stop(voice);
    device.SetTime(voice, 0.4f);
    // A stopped voice ignores SetTime, so the position is exactly 0 and not 0.4.
    EXPECT_EQ(device.GetTime(voice), 0.f);

    device.Play(voice, Clip("once", 1.f), Params(false), 0.f);
    // The clip is exactly 1 second long, so its end already counts as past it.
    device.SetTime(voice, 1.f);
    EXPECT_EQ(device.State(voice), VoiceState::Stopped) << "past the end of a one-time clip";
}

TEST_F(HeadlessAudioTest, ChangingTheClipAtTheOldTimeKeepsTheTime) {
    device.Play(voice, Clip("slow", 3.f), Params(true), 0.f);
    Step(0.25f, 5);
    // Play starts wherever it is told to, so carrying on across a change of clip means reading the
    // old position first and passing it in. Five steps of 0.25 give 1.25.
    const float time = device.GetTime(voice);
    device.Play(voice, Clip("fast", 3.f), Params(true), time);
    EXPECT_NEAR(device.GetTime(voice), 1.25f, 1e-5f);
    EXPECT_EQ(device.Clip(voice)->name, "fast");
}

TEST_F(HeadlessAudioTest, HistoryRecordsWhatWasPlayed) {
    // Moves the clock before anything plays, so that a record's time on the device clock (0.5)
    // differs from its start position in the clip (0.25) and the two cannot be confused.
    Step(0.5f, 1);
    device.Play(voice, Clip("music", 1.f), Params(true, 1.f, 0.8f, -0.5f), 0.25f);
    Step(0.5f, 1);
    device.PlayOneShot(Clip("hit", 0.1f), 0.6f, 0.3f);
    device.Play(voice, nullptr, Params(true), 0.f);             // nothing to play, nothing recorded
    device.Play(voice, Clip("once", 1.f), Params(false), 2.f);  // past its end
    device.PlayOneShot(Clip("bad", 0.1f, 3), 1.f, 0.f);         // unplayable

    const auto& h = device.History();
    // Five calls leave two records, because a play that cannot sound is not written down.
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0].clip, "music");
    EXPECT_EQ(h[0].voice, voice);
    EXPECT_FALSE(h[0].oneShot);
    EXPECT_TRUE(h[0].loop);
    EXPECT_DOUBLE_EQ(h[0].at, 0.5);
    EXPECT_FLOAT_EQ(h[0].startTime, 0.25f);
    EXPECT_FLOAT_EQ(h[0].volume, 0.8f);
    EXPECT_FLOAT_EQ(h[0].pan, -0.5f);
    EXPECT_EQ(h[1].clip, "hit");
    // One-shots belong to no voice that a caller could address, so their records carry kNoVoice.
    EXPECT_EQ(h[1].voice, AudioDevice::kNoVoice);
    EXPECT_TRUE(h[1].oneShot);
    EXPECT_DOUBLE_EQ(h[1].at, 1.0);
    EXPECT_FLOAT_EQ(h[1].volume, 0.6f);
    EXPECT_FLOAT_EQ(h[1].pan, 0.3f);

    device.ClearHistory();
    EXPECT_TRUE(device.History().empty());
}

TEST_F(HeadlessAudioTest, HistoryKeepsTheNewestRecords) {
    const auto a = Clip("a", 0.1f), b = Clip("b", 0.1f);
    const int total = static_cast<int>(HeadlessAudioDevice::kHistoryLimit) + 10;
    // Each volume is i / total, which numbers the records. Ten more than the limit are played, so
    // records 0 to 9 must fall out and number 10 becomes the front. The last play uses the other
    // clip, to mark the newest end.
    for (int i = 0; i < total; ++i) device.PlayOneShot(i == total - 1 ? b : a, static_cast<float>(i) / total, 0.f);
    const auto& h = device.History();
    ASSERT_EQ(h.size(), HeadlessAudioDevice::kHistoryLimit);
    EXPECT_FLOAT_EQ(h.front().volume, 10.f / total);
    EXPECT_EQ(h.back().clip, "b");
}

TEST_F(HeadlessAudioTest, ParametersAreClampedAndKept) {
    device.Play(voice, Clip("loop", 1.f), Params(true, 50.f, 3.f, -7.f), 0.f);
    const VoiceParams p = device.Params(voice);
    // Volume 3 comes down to 1 and pan -7 up to -1. For pitch only the upper bound is checked: 50
    // must not stay above 10.
    EXPECT_FLOAT_EQ(p.volume, 1.f);
    EXPECT_FLOAT_EQ(p.pan, -1.f);
    EXPECT_LE(p.pitch, 10.f);
    device.SetParams(voice, Params(true, 1.f, 0.25f, 0.5f));
    EXPECT_FLOAT_EQ(device.Params(voice).volume, 0.25f);
    device.SetMasterVolume(0.4f);
    EXPECT_FLOAT_EQ(device.MasterVolume(), 0.4f);
}

TEST_F(HeadlessAudioTest, OneShotPoolReusesTheOldest) {
    device.PlayOneShot(Clip("long", 5.f), 1.f, 0.f);
    const auto shortClip = Clip("short", 0.2f);
    // Starts at 1 because the long clip already holds a slot; the loop fills the rest, and the
    // next play has to take one over.
    for (int i = 1; i < HeadlessAudioDevice::kOneShotSlots; ++i) device.PlayOneShot(shortClip, 1.f, 0.f);
    EXPECT_EQ(device.ActiveOneShots(), HeadlessAudioDevice::kOneShotSlots);
    device.PlayOneShot(shortClip, 1.f, 0.f);
    EXPECT_EQ(device.ActiveOneShots(), HeadlessAudioDevice::kOneShotSlots);
    // 0.3 seconds outlasts the 0.2 second clips but not the 5 second one, which would still be
    // active if another slot had been reused.
    Step(0.1f, 3);
    EXPECT_EQ(device.ActiveOneShots(), 0) << "the long one-shot was the oldest and should have been replaced";
}

TEST_F(HeadlessAudioTest, StaleVoiceIdsDoNothing) {
    device.DestroyVoice(voice);
    const auto fresh = device.CreateVoice();
    // The new voice must not get the old id, or a caller still holding that id would control a
    // voice it does not own.
    EXPECT_NE(fresh, voice);
    device.Play(voice, Clip("loop", 1.f), Params(true), 0.f);
    EXPECT_EQ(device.State(fresh), VoiceState::Stopped);
    EXPECT_TRUE(device.History().empty());
}

TEST_F(HeadlessAudioTest, VoicesAreLimitedWithOneWarning) {
    // Starts at 1 because SetUp has already created one voice.
    for (int i = 1; i < HeadlessAudioDevice::kMaxVoices; ++i) ASSERT_NE(device.CreateVoice(), AudioDevice::kNoVoice);
    EXPECT_EQ(device.CreateVoice(), AudioDevice::kNoVoice);
    EXPECT_EQ(device.CreateVoice(), AudioDevice::kNoVoice);
    EXPECT_EQ(Debug::Count("Too many audio sources"), 1u);
}

TEST_F(HeadlessAudioTest, SteadyFramesDoNotAllocate) {
    if (!alloc_counter::Available()) GTEST_SKIP() << "allocation counts are meaningless under the sanitizers";
    ASSERT_TRUE(alloc_counter::Works());
    // The clips are made before counting starts. Their names are too long for the string's inner
    // buffer in the common standard libraries, so a history that copied them into new strings
    // would show up in the count.
    const auto music = Clip("a music loop with a long name", 2.f);
    const auto hit = Clip("an effect with a long name too", 0.05f);
    device.Play(voice, music, Params(true), 0.f);
    auto frame = [&](int i) {
        if (i % 7 == 0) device.PlayOneShot(hit, 1.f, 0.f);
        if (i % 50 == 0) device.Play(voice, music, Params(true), device.GetTime(voice));
        device.Update(1.f / 60);
    };
    // These frames add 429 one-shots and 60 plays to the history, so buffers that grow with use
    // have done so before the scope begins to count.
    for (int i = 0; i < 3000; ++i) frame(i);  // past a full history
    alloc_counter::Scope scope;
    for (int i = 0; i < 600; ++i) frame(i);
    EXPECT_EQ(scope.Count(), 0u);
}

// ---------------------------------------------------------------------------------------------
// Fades: state changes at once, the sound follows its ramp on the device clock.

TEST_F(HeadlessAudioTest, AFadedStopLetsTheSoundDieAwayWhileTheVoiceIsStoppedAtOnce) {
    // The first VoiceFade value is the length of the ramp and the second is the delay before it.
    // After 0.02 of 0.05 seconds the level is between 0 and 1, and after 0.06 it is full.
    device.Play(voice, Clip("loop", 1.f), Params(true), 0.f, VoiceFade{0.05f, 0.f});
    EXPECT_FLOAT_EQ(device.Level(voice), 0.f);
    Step(0.01f, 2);
    EXPECT_GT(device.Level(voice), 0.f);
    EXPECT_LT(device.Level(voice), 1.f);
    Step(0.01f, 4);
    EXPECT_FLOAT_EQ(device.Level(voice), 1.f);

    device.Stop(voice, VoiceFade{0.08f, 0.f});
    EXPECT_EQ(device.State(voice), VoiceState::Stopped);
    EXPECT_FLOAT_EQ(device.GetTime(voice), 0.f);
    EXPECT_EQ(device.FadingOut(), 1);
    EXPECT_EQ(device.LastTransition(voice).kind, VoiceTransition::Kind::Stop);
    // 0.07 seconds lie within the 0.08 second fade, so the sound still counts as fading; two more
    // steps reach 0.09 and end it.
    Step(0.01f, 7);
    EXPECT_EQ(device.FadingOut(), 1);
    Step(0.01f, 2);
    EXPECT_EQ(device.FadingOut(), 0);
}

TEST_F(HeadlessAudioTest, APlayOverASoundingVoiceHandsOverAfterTheDelay) {
    device.Play(voice, Clip("old", 2.f), Params(true), 0.f);
    Step(0.1f, 5);
    device.Play(voice, Clip("new", 1.f), Params(true), 0.25f, VoiceFade{0.05f, 0.2f});
    EXPECT_EQ(device.FadingOut(), 1);  // the old sound goes on until the hand-over
    EXPECT_EQ(device.History().back().fade.delay, 0.2f);
    // 19 steps make 0.19 seconds, just short of the 0.2 delay. The new clip has been running from
    // 0.25 all along, which gives 0.44.
    Step(0.01f, 19);
    EXPECT_FLOAT_EQ(device.Level(voice), 0.f) << "silent until the beat";
    EXPECT_NEAR(device.GetTime(voice), 0.44f, 1e-3f) << "but already running in step";
    // 0.27 seconds in total is past the delay and the ramp together, 0.2 + 0.05, so the new sound
    // is at full level and the old one has gone.
    Step(0.01f, 8);
    EXPECT_FLOAT_EQ(device.Level(voice), 1.f);
    EXPECT_EQ(device.FadingOut(), 0);
}

TEST_F(HeadlessAudioTest, AFadedPauseHoldsThePositionOnceTheSoundHasDiedAway) {
    device.Play(voice, Clip("loop", 2.f), Params(true), 0.f);
    Step(0.1f, 3);
    device.Pause(voice, VoiceFade{0.05f, 0.f});
    EXPECT_EQ(device.State(voice), VoiceState::Paused);
    Step(0.01f, 20);
    // 0.3 before the pause plus the 0.05 of the fade gives 0.35; the remaining 15 steps no longer
    // move the position.
    EXPECT_NEAR(device.GetTime(voice), 0.35f, 1e-3f);  // ran on through the fade, then held
    EXPECT_FLOAT_EQ(device.Level(voice), 0.f);
    device.Resume(voice, VoiceFade{0.04f, 0.f});
    EXPECT_EQ(device.State(voice), VoiceState::Playing);
    EXPECT_EQ(device.LastTransition(voice).kind, VoiceTransition::Kind::Resume);
    // 0.02 seconds is halfway through the 0.04 ramp, and the three steps that follow carry it past
    // the end.
    Step(0.01f, 2);
    EXPECT_GT(device.Level(voice), 0.f);
    EXPECT_LT(device.Level(voice), 1.f);
    Step(0.01f, 3);
    EXPECT_FLOAT_EQ(device.Level(voice), 1.f);
}

}  // namespace
