/*
 * Plays generated tones through the OpenAL device and checks the state and time it reports as well
 * as the samples it mixes. Most tests share a fixture that opens the device in loopback mode,
 * where sound advances only when the test asks for samples, so times can be checked to within a
 * few frames. Small helpers reduce the samples to loudness, largest step or zero crossings. The
 * driver choice has to be in the environment before the first OpenAL call, so a global sets it.
 * The last tests open the default device instead, one of them in a child process.
 */
#include "platform/openal/OpenAlDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Debug.h"

namespace {

// Before any OpenAL call in this process: no real sound hardware, and nothing must try to reach it.
const bool kNullDriver = [] {
    // The 1 overwrites a value already in the environment, so a driver chosen on the developer's
    // machine does not get through.
    setenv("ALSOFT_DRIVERS", "null", 1);
    return true;
}();

constexpr int kRate = OpenAlDevice::kLoopbackRate;
// Two frames, in seconds: slack for rounding between float times and whole sample positions.
constexpr float kFrameTolerance = 2.f / kRate;
constexpr double kSilence = 4.0;  // RMS; 16-bit output is dithered, so silence is ±1 noise

// Makes a sine of amplitude 8000, the same in each channel unless the right one is silenced. Its
// RMS is about 8000 / 1.414 = 5657, so the tests can take more than 1000 as sounding and less than
// kSilence as silent. Tones played in a loop here hold whole numbers of waves, such as 0.5 s at
// 440 Hz with 220, so the wrap itself makes no click; keep that when adding one, or step
// measurements will pick up the seam.
AudioClipPtr Tone(const std::string& name, float seconds, float hz, int channels = 1, bool rightSilent = false) {
    const int frames = static_cast<int>(seconds * kRate);
    std::vector<int16_t> pcm(static_cast<std::size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        const auto v = static_cast<int16_t>(8000.0 * std::sin(2.0 * std::numbers::pi * hz * i / kRate));
        for (int c = 0; c < channels; ++c)
            pcm[static_cast<std::size_t>(i) * channels + c] = (c == 1 && rightSilent) ? 0 : v;
    }
    return std::make_shared<AudioClip>(name, kRate, channels, std::move(pcm));
}

double Rms(const std::vector<int16_t>& stereo, int channel) {
    double sum = 0;
    std::size_t n = 0;
    // Samples lie left, right, left, right: starting at the channel's index and stepping by two
    // stays in that channel.
    for (std::size_t i = static_cast<std::size_t>(channel); i < stereo.size(); i += 2, ++n)
        sum += double(stereo[i]) * stereo[i];
    // An empty buffer counts as silence instead of dividing by zero.
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

// Equals the RMS over all samples of both channels, sqrt((L * L + R * R) / 2): a tone of 1000 on
// the left alone gives about 707.
double Rms(const std::vector<int16_t>& stereo) { return std::hypot(Rms(stereo, 0), Rms(stereo, 1)) / std::sqrt(2.0); }

class LoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetQuiet(true);
        Debug::Clear();
        device = OpenAlDevice::Open(OpenAlDevice::Mode::Loopback);
        // A machine without the loopback device skips these tests instead of failing them. The
        // last logged line serves as the reason, which works because the log was cleared just
        // before.
        if (!device) {
            const std::string why = Debug::Lines().empty() ? "no reason logged" : Debug::Lines().back().text;
            GTEST_SKIP() << "OpenAL Soft loopback device unavailable: " << why;
        }
        voice = device->CreateVoice();
        ASSERT_NE(voice, AudioDevice::kNoVoice);
    }
    void TearDown() override {
        // TearDown also runs after SetUp has skipped, and then there is no device. The log was
        // cleared in SetUp, so the count covers this test alone.
        if (device) {
            EXPECT_EQ(Debug::Count("OpenAL error"), 0u) << "an AL call failed";
        }
        device.reset();
    }

    // Renders interleaved stereo and returns it. The length is rounded to whole frames, since a
    // product a hair below a whole number would otherwise lose one. Update comes after the
    // samples, so the device does its housekeeping with the sounds already advanced, for example
    // dropping one-shots that have just ended.
    std::vector<int16_t> Render(float seconds) {
        std::vector<int16_t> out(static_cast<std::size_t>(std::lround(seconds * kRate)) * 2);
        device->RenderSamples(out.data(), static_cast<int>(out.size() / 2));
        device->Update(seconds);
        return out;
    }

    // What was mixed before a change and is still in the limiter's look-ahead.
    void Drain() {
        // The latency may be zero, and then there is nothing to fetch. Sounds still playing do
        // advance by these frames, so the tests drain only after a pause or stop.
        std::vector<int16_t> out(static_cast<std::size_t>(device->OutputLatencyFrames()) * 2);
        if (!out.empty()) device->RenderSamples(out.data(), device->OutputLatencyFrames());
    }

    static VoiceParams Looping() {
        VoiceParams p;
        p.loop = true;
        return p;
    }

    std::unique_ptr<OpenAlDevice> device;
    AudioDevice::VoiceId voice = AudioDevice::kNoVoice;
};

TEST_F(LoopbackTest, LoopingVoiceAdvancesWithRenderedSamplesAndWraps) {
    device->Play(voice, Tone("loop", 0.5f, 440), Looping(), 0.f);
    EXPECT_EQ(device->State(voice), VoiceState::Playing);
    EXPECT_NEAR(device->GetTime(voice), 0.f, kFrameTolerance);
    Render(0.1f);
    EXPECT_NEAR(device->GetTime(voice), 0.1f, kFrameTolerance);
    // 0.1 s and 0.5 s make 0.6 s in a clip of 0.5 s, so the time is back at 0.1 s.
    Render(0.5f);
    EXPECT_NEAR(device->GetTime(voice), 0.1f, kFrameTolerance) << "a looping clip wraps at its end";
    EXPECT_EQ(device->State(voice), VoiceState::Playing);
}

TEST_F(LoopbackTest, PauseKeepsTimeAndResumeGoesOnFromThere) {
    device->Play(voice, Tone("loop", 1.f, 440), Looping(), 0.f);
    Render(0.2f);
    device->Pause(voice);
    const float paused = device->GetTime(voice);
    EXPECT_NEAR(paused, 0.2f, kFrameTolerance);

    // Without this, the tail of the tone mixed before the pause would come out first and count as
    // sound while paused.
    Drain();
    const auto whilePaused = Render(0.3f);
    EXPECT_EQ(device->State(voice), VoiceState::Paused);
    EXPECT_FLOAT_EQ(device->GetTime(voice), paused);
    EXPECT_LT(Rms(whilePaused), kSilence);

    device->Resume(voice);
    EXPECT_EQ(device->State(voice), VoiceState::Playing);
    const auto resumed = Render(0.1f);
    EXPECT_NEAR(device->GetTime(voice), paused + 0.1f, kFrameTolerance);
    EXPECT_GT(Rms(resumed), 1000.0);
}

// The music loop change reads the time, plays another clip from it, and must not jump back.
enum class Before { Playing, Stopped, Paused };
const char* Name(Before b) { return b == Before::Playing ? "Playing" : b == Before::Stopped ? "Stopped" : "Paused"; }
// googletest finds this by the argument's type and prints the name in failure messages instead of
// a raw value.
void PrintTo(Before b, std::ostream* os) { *os << Name(b); }
class ClipChangeTest : public LoopbackTest, public ::testing::WithParamInterface<Before> {};

TEST_P(ClipChangeTest, ChangingTheClipKeepsThePlaybackTime) {
    device->Play(voice, Tone("slow", 2.f, 330), Looping(), 0.f);
    Render(0.7f);
    // Read before the voice is stopped, because Stop puts the reported time back to 0.
    const float time = device->GetTime(voice);
    ASSERT_NEAR(time, 0.7f, kFrameTolerance);
    if (GetParam() == Before::Stopped) device->Stop(voice);
    if (GetParam() == Before::Paused) device->Pause(voice);

    device->Play(voice, Tone("fast", 2.f, 660), Looping(), time);
    EXPECT_EQ(device->State(voice), VoiceState::Playing);
    EXPECT_NEAR(device->GetTime(voice), time, kFrameTolerance);
    const auto out = Render(0.2f);
    EXPECT_NEAR(device->GetTime(voice), time + 0.2f, kFrameTolerance);
    EXPECT_GT(Rms(out), 1000.0);
}

INSTANTIATE_TEST_SUITE_P(FromEveryState, ClipChangeTest,
                         ::testing::Values(Before::Playing, Before::Stopped, Before::Paused),
                         [](const auto& tp) { return std::string(Name(tp.param)); });

TEST_F(LoopbackTest, SetTimeMovesPlayingAndPausedVoices) {
    // Both rounds use the same voice; Play starts it afresh, so the first round leaves nothing
    // behind for the second.
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "playing");
        device->Play(voice, Tone("loop", 1.f, 440), Looping(), 0.f);
        Render(0.1f);
        if (paused) device->Pause(voice);
        device->SetTime(voice, 0.6f);
        EXPECT_NEAR(device->GetTime(voice), 0.6f, kFrameTolerance);
        device->SetTime(voice, 1.75f);  // wrapped into the loop
        EXPECT_NEAR(device->GetTime(voice), 0.75f, kFrameTolerance);
        // The position set while paused has to survive the resume: 0.75 s plus 0.1 s rendered
        // gives 0.85 s.
        if (paused) device->Resume(voice);
        Render(0.1f);
        EXPECT_NEAR(device->GetTime(voice), 0.85f, kFrameTolerance);
    }
}

TEST_F(LoopbackTest, PlayStartsFromTheGivenTime) {
    const auto clip = Tone("clip", 1.f, 440);
    // 2.25 s is two full rounds of the 1 s clip and a quarter of the third.
    device->Play(voice, clip, Looping(), 2.25f);
    EXPECT_NEAR(device->GetTime(voice), 0.25f, kFrameTolerance) << "wrapped into a looping clip";

    device->Play(voice, clip, VoiceParams{}, 0.5f);
    Render(0.1f);
    EXPECT_NEAR(device->GetTime(voice), 0.6f, kFrameTolerance);

    device->Play(voice, clip, VoiceParams{}, 1.5f);
    EXPECT_EQ(device->State(voice), VoiceState::Stopped) << "a one-time clip started past its end has finished";
}

TEST_F(LoopbackTest, OneTimeVoiceFinishesAndFallsSilent) {
    device->Play(voice, Tone("short", 0.3f, 440), VoiceParams{}, 0.f);
    const auto playing = Render(0.2f);
    EXPECT_GT(Rms(playing), 1000.0);
    // Reaches 0.35 s in a clip of 0.3 s. The last 0.05 s are past its end, so its tail is already
    // out and the next render needs no Drain.
    Render(0.15f);
    EXPECT_EQ(device->State(voice), VoiceState::Stopped);
    EXPECT_EQ(device->GetTime(voice), 0.f);
    EXPECT_LT(Rms(Render(0.1f)), kSilence);
}

TEST_F(LoopbackTest, OutputSoundsWhilePlayingAndIsSilentAfterStop) {
    EXPECT_LT(Rms(Render(0.05f)), kSilence) << "nothing plays yet";
    device->Play(voice, Tone("loop", 1.f, 440), Looping(), 0.f);
    EXPECT_GT(Rms(Render(0.1f)), 1000.0);
    device->Stop(voice);
    EXPECT_EQ(device->State(voice), VoiceState::Stopped);
    EXPECT_EQ(device->GetTime(voice), 0.f);
    Drain();
    EXPECT_LT(Rms(Render(0.1f)), kSilence);
}

TEST_F(LoopbackTest, OneShotPoolOverCapacityReusesTheOldest) {
    // The oldest one-shot is long; every later one ends soon. If the extra one-shot took the
    // place of the oldest, everything has ended after half a second.
    device->PlayOneShot(Tone("long", 3.f, 220), 1.f, 0.f);
    const auto medium = Tone("medium", 0.4f, 440);
    // Counts from 1 because the long tone already holds one place, so this fills the pool exactly.
    for (int i = 1; i < OpenAlDevice::kOneShotSources; ++i) device->PlayOneShot(medium, 0.05f, 0.f);
    EXPECT_EQ(device->ActiveOneShots(), OpenAlDevice::kOneShotSources);
    device->PlayOneShot(Tone("extra", 0.1f, 880), 0.05f, 0.f);
    EXPECT_EQ(device->ActiveOneShots(), OpenAlDevice::kOneShotSources);

    Render(0.5f);
    EXPECT_EQ(device->ActiveOneShots(), 0);
    EXPECT_LT(Rms(Render(0.1f)), kSilence) << "the long, oldest one-shot is still sounding";
}

TEST_F(LoopbackTest, OneShotsOverlapEachOther) {
    const auto clip = Tone("hit", 0.5f, 440);
    device->PlayOneShot(clip, 0.5f, 0.f);
    const double one = Rms(Render(0.1f));
    device->PlayOneShot(clip, 0.5f, 0.f);  // a tenth of a second behind the first
    // The first has now run 0.2 s of its 0.5 s and the second 0.1 s, so both must still count. If
    // the second had restarted the first, there would be one.
    Render(0.1f);
    EXPECT_EQ(device->ActiveOneShots(), 2);
    EXPECT_GT(one, 1000.0);
}

class PanTest : public LoopbackTest, public ::testing::WithParamInterface<float> {};

TEST_P(PanTest, PannedMonoClipIsLouderOnItsSide) {
    const float pan = GetParam();
    VoiceParams params = Looping();
    params.pan = pan;
    device->Play(voice, Tone("mono", 1.f, 440), params, 0.f);
    const auto out = Render(0.25f);
    const double left = Rms(out, 0), right = Rms(out, 1);
    // Rules out silence before the sides are compared; for the centre case it would mean dividing
    // zero by zero.
    ASSERT_GT(left + right, 1000.0);
    if (pan == 0.f) {
        EXPECT_NEAR(left / right, 1.0, 0.05);
    } else {
        const double louder = pan > 0 ? right : left, quieter = pan > 0 ? left : right;
        // Full pan must make the near side more than twice as loud as the far one; for half pan
        // 1.2 times is enough.
        EXPECT_GT(louder, quieter * (std::abs(pan) >= 1.f ? 2.0 : 1.2)) << "left " << left << " right " << right;
    }
}

INSTANTIATE_TEST_SUITE_P(Pans, PanTest, ::testing::Values(-1.f, -0.5f, 0.f, 0.5f, 1.f), [](const auto& tp) {
    // Test names may hold only letters, digits and underscores, so the sign becomes a word and the
    // fraction a whole number: -0.5 gives Left50.
    const int percent = static_cast<int>(std::lround(tp.param * 100));
    return percent == 0 ? std::string("Centre") : (percent < 0 ? "Left" : "Right") + std::to_string(std::abs(percent));
});

TEST_F(LoopbackTest, PanFollowsSetParamsWhilePlaying) {
    VoiceParams params = Looping();
    params.pan = -1.f;
    device->Play(voice, Tone("mono", 1.f, 440), params, 0.f);
    Render(0.05f);
    const auto leftOut = Render(0.1f);
    params.pan = 1.f;
    device->SetParams(voice, params);
    Render(0.05f);  // past the gain ramp
    const auto rightOut = Render(0.1f);
    EXPECT_GT(Rms(leftOut, 0), 2 * Rms(leftOut, 1));
    EXPECT_GT(Rms(rightOut, 1), 2 * Rms(rightOut, 0));
}

TEST_F(LoopbackTest, StereoClipsAreNotPanned) {
    VoiceParams params = Looping();
    params.pan = 1.f;
    // The tone is in the left channel alone while the pan points fully right, so a pan that was
    // applied would show in either check.
    device->Play(voice, Tone("stereo", 1.f, 440, 2, /*rightSilent=*/true), params, 0.f);
    const auto out = Render(0.25f);
    EXPECT_GT(Rms(out, 0), 1000.0) << "left channel stays left";
    EXPECT_LT(Rms(out, 1), kSilence) << "right channel of the clip is silent";
}

TEST_F(LoopbackTest, MasterAndVoiceVolumeScaleTheOutput) {
    device->Play(voice, Tone("loop", 1.f, 440), Looping(), 0.f);
    Render(0.05f);
    const double full = Rms(Render(0.2f));
    device->SetMasterVolume(0.5f);
    // Rendered and thrown away after each change of volume, so the ramp from the old level does
    // not enter the next measurement.
    Render(0.05f);
    const double half = Rms(Render(0.2f));
    VoiceParams params = Looping();
    params.volume = 0.5f;
    device->SetParams(voice, params);
    Render(0.05f);
    // The master volume is still 0.5, so the two factors multiply: 0.5 * 0.5 = 0.25 of the full
    // level.
    const double quarter = Rms(Render(0.2f));
    device->SetMasterVolume(0.f);
    Render(0.05f);
    const double muted = Rms(Render(0.2f));
    EXPECT_NEAR(half / full, 0.5, 0.03);
    EXPECT_NEAR(quarter / full, 0.25, 0.03);
    EXPECT_LT(muted, kSilence);
}

TEST_F(LoopbackTest, PitchChangesHowFastTimeGoes) {
    VoiceParams params = Looping();
    params.pitch = 2.f;
    device->Play(voice, Tone("loop", 2.f, 440), params, 0.f);
    // At double pitch, 0.25 s of output uses up 0.5 s of the clip.
    Render(0.25f);
    EXPECT_NEAR(device->GetTime(voice), 0.5f, 0.01f);
}

TEST_F(LoopbackTest, BuffersAreCachedPerClipAndDroppedWhenTheClipIsGone) {
    auto first = Tone("first", 0.2f, 440);
    const auto second = Tone("second", 0.2f, 440);
    device->Play(voice, first, VoiceParams{}, 0.f);
    device->PlayOneShot(first, 1.f, 0.f);
    device->PlayOneShot(second, 1.f, 0.f);
    device->PlayOneShot(second, 1.f, 0.f);
    // Four plays of two clips need two buffers, as the voice and the one-shots share one for the
    // same clip.
    EXPECT_EQ(device->CachedBuffers(), 2);

    device->Play(voice, second, VoiceParams{}, 0.f);  // the voice lets go of the first clip
    // Drops the test's own reference, which is why this clip, unlike the second, is not const.
    first.reset();
    // Zero seconds: the device gets its chance to clean up, but no sound moves on, so the one-shot
    // is still playing.
    device->Update(0.f);
    EXPECT_EQ(device->CachedBuffers(), 2) << "a playing one-shot still uses the first clip";
    // Outlasts the 0.2 s clips. The Update inside Render then drops the first clip's buffer, while
    // the second clip is still held by the test and keeps its own.
    Render(0.3f);  // the one-shots end
    EXPECT_EQ(device->CachedBuffers(), 1);
}

// The game keeps every music loop it has made; OpenAL's copy of one goes once nothing has played it
// for a while, and comes back when it is played again.
TEST_F(LoopbackTest, BuffersNoSoundUsesAreLetGoWhileTheirClipLivesOn) {
    const auto music = Tone("music", 0.5f, 440);
    constexpr auto kIdle = static_cast<float>(OpenAlDevice::kBufferIdleSeconds);
    device->Play(voice, music, Looping(), 0.f);
    // Update takes the elapsed time as a number, so long waits need no rendering; twice the limit
    // would drop a buffer counted as idle.
    device->Update(kIdle * 2.f);
    EXPECT_EQ(device->CachedBuffers(), 1) << "playing: in use however long";
    device->Pause(voice);
    device->Update(kIdle * 2.f);
    EXPECT_EQ(device->CachedBuffers(), 1) << "paused: still in use";
    device->Stop(voice);
    device->Update(kIdle * 2.f);
    EXPECT_EQ(device->CachedBuffers(), 1) << "stopped: the voice still holds it";
    // From here the voice holds another clip, and the music's buffer starts to count as unused.
    const auto next = Tone("next theme", 0.5f, 660);
    device->Play(voice, next, Looping(), 0.f);  // as when the theme changes
    device->Update(kIdle * 0.5f);
    EXPECT_EQ(device->CachedBuffers(), 2) << "kept a while after the voice let go of it";
    // Half the limit and then a whole one make 1.5 times the limit since the voice let go, so the
    // unused buffer goes.
    device->Update(kIdle);
    EXPECT_EQ(device->CachedBuffers(), 1) << "only the playing clip's";
    // The music gets a buffer again, and that of the other clip is still there because the voice
    // has only just left it: two in all.
    device->Play(voice, music, Looping(), 0.f);
    EXPECT_EQ(device->CachedBuffers(), 2);
    EXPECT_GT(Rms(Render(0.2f)), kSilence) << "played again, it sounds";
}

TEST_F(LoopbackTest, DestroyedAndUnknownVoicesAreIgnored) {
    const auto clip = Tone("loop", 1.f, 440);
    device->DestroyVoice(voice);
    const auto fresh = device->CreateVoice();
    EXPECT_NE(fresh, voice) << "a stale id must not reach the voice that reused its slot";
    // The destroyed voice's id is used on purpose. The new voice must stay stopped, or the old id
    // would have reached it.
    device->Play(voice, clip, Looping(), 0.f);
    EXPECT_EQ(device->State(fresh), VoiceState::Stopped);
    EXPECT_EQ(device->State(voice), VoiceState::Stopped);
    // One is the value for no voice, the other an id this test never received. Calls with either
    // must do nothing, and the time reads as 0.
    for (AudioDevice::VoiceId bad : {AudioDevice::kNoVoice, 12345}) {
        device->Play(bad, clip, Looping(), 0.f);
        device->SetTime(bad, 1.f);
        device->Pause(bad);
        EXPECT_EQ(device->GetTime(bad), 0.f);
    }
    EXPECT_LT(Rms(Render(0.05f)), kSilence);
}

TEST_F(LoopbackTest, UnplayableClipsWarnOnceAndStaySilent) {
    const auto empty = std::make_shared<AudioClip>("empty", kRate, 1, std::vector<int16_t>{});
    // Six channels with 600 samples make 100 whole frames, so the channel count is what rules this
    // clip out, not its length.
    const auto surround = std::make_shared<AudioClip>("six", kRate, 6, std::vector<int16_t>(600));
    // Repeated so that the counts below show one warning per clip rather than one per attempt.
    for (int i = 0; i < 3; ++i) {
        device->Play(voice, empty, Looping(), 0.f);
        device->PlayOneShot(surround, 1.f, 0.f);
    }
    EXPECT_EQ(device->State(voice), VoiceState::Stopped);
    EXPECT_EQ(Debug::Count("'empty' cannot be played"), 1u);
    EXPECT_EQ(Debug::Count("'six' cannot be played"), 1u);
    device->Play(voice, nullptr, Looping(), 0.f);
    EXPECT_EQ(device->State(voice), VoiceState::Stopped);
}

TEST_F(LoopbackTest, VoicesAreLimitedWithOneWarning) {
    std::vector<AudioDevice::VoiceId> voices;
    // Counts from 1 because SetUp has already created a voice, so this reaches the limit exactly.
    for (int i = 1; i < OpenAlDevice::kMaxVoices; ++i) voices.push_back(device->CreateVoice());
    for (auto v : voices) ASSERT_NE(v, AudioDevice::kNoVoice);
    // Refused twice, since the single warning below can only be shown with more than one refusal.
    EXPECT_EQ(device->CreateVoice(), AudioDevice::kNoVoice);
    EXPECT_EQ(device->CreateVoice(), AudioDevice::kNoVoice);
    EXPECT_EQ(Debug::Count("Too many audio sources"), 1u);
    device->DestroyVoice(voices.back());
    EXPECT_NE(device->CreateVoice(), AudioDevice::kNoVoice) << "a destroyed voice frees its place";
}

TEST_F(LoopbackTest, TwoDevicesKeepTheirOwnSources) {
    auto other = OpenAlDevice::Open(OpenAlDevice::Mode::Loopback);
    ASSERT_NE(other, nullptr);
    const auto otherVoice = other->CreateVoice();
    device->Play(voice, Tone("loop", 1.f, 440), Looping(), 0.f);
    other->Play(otherVoice, Tone("loop", 1.f, 440), Looping(), 0.5f);
    // Renders the first device only. OpenAL calls act on the current context, so a device that did
    // not select its own would read or move the other one's sources.
    Render(0.1f);
    EXPECT_NEAR(device->GetTime(voice), 0.1f, kFrameTolerance);
    EXPECT_NEAR(other->GetTime(otherVoice), 0.5f, kFrameTolerance) << "the other device has not rendered";
}

// ---------------------------------------------------------------------------------------------
// Fades and the limiter, heard in the rendered samples.

// The largest step between neighbouring frames of either channel.
int MaxStep(const std::vector<int16_t>& stereo) {
    int worst = 0;
    // Two samples back is the same channel one frame earlier. The subtraction is done in int, so
    // even a jump from -32768 to 32767 does not overflow.
    for (std::size_t i = 2; i < stereo.size(); ++i) worst = std::max(worst, std::abs(stereo[i] - stereo[i - 2]));
    return worst;
}

// Puts the pieces into one buffer so that MaxStep also sees the seam between them, which is where
// a change made between two renders may click.
std::vector<int16_t> Joined(std::initializer_list<std::vector<int16_t>> parts) {
    std::vector<int16_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

enum class Change { Stop, Pause, Start, HandOver };
const char* Name(Change c) {
    switch (c) {
        case Change::Stop:
            return "Stop";
        case Change::Pause:
            return "Pause";
        case Change::Start:
            return "Start";
        case Change::HandOver:
            return "HandOver";
    }
    // Reached only by a value that is none of the enumerators; it gives such a value a printable
    // name too.
    return "?";
}
void PrintTo(Change c, std::ostream* os) { *os << Name(c); }
class FadeTest : public LoopbackTest, public ::testing::WithParamInterface<Change> {};

// A tone stopped, paused, started mid-wave or handed over to another never steps by more than the
// tone itself does while it plays; without the fade the same change (but a start) steps by many
// times that.
TEST_P(FadeTest, AFadedChangeNeverStepsMoreThanTheToneItself) {
    // Makes the change once with the given fade and returns the sound from before and after it.
    // For Start, nothing plays before, so the first part stays empty.
    auto run = [&](VoiceFade fade) {
        const AudioClipPtr a = Tone("a", 1.f, 440), b = Tone("b", 1.f, 660);
        std::vector<int16_t> before;
        if (GetParam() != Change::Start) {
            device->Play(voice, a, Looping(), 0.f);
            // 0.1013 s at 440 Hz is about 44.57 waves, so the tone is cut well away from zero.
            before = Render(0.1013f);  // off a zero crossing
        }
        switch (GetParam()) {
            case Change::Stop:
                device->Stop(voice, fade);
                break;
            case Change::Pause:
                device->Pause(voice, fade);
                break;
            case Change::Start:
                // 0.1234 s at 440 Hz is about 54.3 waves, which is close to the crest.
                device->Play(voice, a, Looping(), 0.1234f, fade);  // mid-wave
                break;
            case Change::HandOver:
                device->Play(voice, b, Looping(), 0.3f, fade);
                break;
        }
        const auto after = Render(0.2f);
        // Leaves silence for the next run; otherwise the end of the faded run would be heard at
        // the beginning of the cut one.
        device->Stop(voice);
        Drain();
        return Joined({before, after});
    };
    // A fade of 0.02 s without a delay, against the default VoiceFade, which changes at once.
    const auto faded = run(VoiceFade{0.02f, 0.f});
    const auto cut = run(VoiceFade{});
    device->Play(voice, Tone("b", 1.f, 660), Looping(), 0.f);
    // At equal amplitude the step between frames grows with the frequency, so the 660 Hz tone
    // steps further than the 440 Hz one and can stand for both.
    const int tone = MaxStep(Render(0.1f));  // the higher tone's own steps bound both
    EXPECT_LE(MaxStep(faded), tone * 1.05) << "the faded change";
    // OpenAL itself softens a start from an offset; every other change at once clicks.
    if (GetParam() != Change::Start) {
        EXPECT_GT(MaxStep(cut), tone * 2) << "the same change at once clicks";
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, FadeTest,
                         ::testing::Values(Change::Stop, Change::Pause, Change::Start, Change::HandOver),
                         [](const auto& tp) { return std::string(Name(tp.param)); });

TEST_F(LoopbackTest, AHandOverWaitsForItsDelayThenCrossfades) {
    device->Play(voice, Tone("low", 1.f, 440), Looping(), 0.f);
    Render(0.1f);
    // The fade takes 0.03 s and starts after a delay of 0.1 s. The new clip's time runs from the
    // call on, though it is not heard yet.
    device->Play(voice, Tone("high", 1.f, 880), Looping(), 0.5f, VoiceFade{0.03f, 0.1f});
    EXPECT_NEAR(device->GetTime(voice), 0.5f, kFrameTolerance);
    // Ends 0.01 s before the delay is over, so only the old tone should be heard in it.
    const auto waiting = Render(0.09f);
    EXPECT_NEAR(device->GetTime(voice), 0.59f, kFrameTolerance) << "the new sound runs from the start";
    // Takes the total to 0.14 s, past the end of the crossfade at 0.1 + 0.03 = 0.13 s, so the next
    // render holds the new tone alone.
    Render(0.05f);
    const auto handedOver = Render(0.1f);
    // Zero crossings tell the tones apart: 440 Hz during the wait, 880 Hz after.
    auto crossings = [](const std::vector<int16_t>& x) {
        int n = 0;
        // Looks at the left channel only and counts each change of sign, two per wave.
        for (std::size_t i = 2; i < x.size(); i += 2) n += (x[i - 2] < 0) != (x[i] < 0) ? 1 : 0;
        return n;
    };
    EXPECT_NEAR(crossings(waiting), 2 * 440 * 0.09, 4);
    // About 176 crossings are expected; the old tone would give 88, far outside the tolerance of
    // 4.
    EXPECT_NEAR(crossings(handedOver), 2 * 880 * 0.1, 4);
}

TEST_F(LoopbackTest, ThePilingUpOfLoudSoundsStaysBelowMinusOneDecibel) {
    VoiceParams loud = Looping();
    device->Play(voice, Tone("low", 1.f, 110), loud, 0.f);
    std::vector<int16_t> pcm(kRate);
    // A square wave at full scale, 100 frames up and 100 down: as loud as a 16-bit clip can be.
    for (int i = 0; i < kRate; ++i) pcm[static_cast<std::size_t>(i)] = i % 200 < 100 ? 32767 : -32767;
    const auto square = std::make_shared<AudioClip>("square", kRate, 1, std::move(pcm));
    // Three copies go to each side, all in step, so their peaks add up far beyond full scale.
    for (int k = 0; k < 6; ++k) device->PlayOneShot(square, 1.f, k % 2 ? -1.f : 1.f);
    // The result is thrown away so that the reading after the render speaks for that half second
    // alone.
    device->TakeLowestLimiterGain();
    const auto out = Render(0.5f);
    int peak = 0;
    for (int16_t v : out) peak = std::max(peak, std::abs(static_cast<int>(v)));
    // One decibel below full scale is a factor of 0.891, so the peak must stay under 29204.
    EXPECT_LT(peak, static_cast<int>(32768 * std::pow(10.0, -1.0 / 20.0)));
    EXPECT_GT(peak, 25000) << "limited, not silenced";
    EXPECT_LT(device->TakeLowestLimiterGain(), 0.5f);
}

TEST(OpenAlDefaultDevice, NullDriverOpensOrFailsGracefully) {
    ASSERT_TRUE(kNullDriver);
    Debug::SetQuiet(true);
    Debug::Clear();
    auto device = OpenAlDevice::Open(OpenAlDevice::Mode::Default);
    // Either outcome is accepted: no device with exactly one logged line, a warning, or a device
    // that passes the checks below.
    if (!device) {
        EXPECT_EQ(Debug::Lines().size(), 1u);
        EXPECT_EQ(Debug::Lines().front().level, Debug::Level::Warning);
        return;
    }
    EXPECT_TRUE(device->HasOutput());
    const auto voice = device->CreateVoice();
    VoiceParams params;
    params.loop = true;
    device->Play(voice, Tone("loop", 0.5f, 440), params, 0.f);
    device->PlayOneShot(Tone("hit", 0.1f, 880), 1.f, 0.5f);
    device->Update(1.f / 60);
    EXPECT_NE(device->State(voice), VoiceState::Stopped);
    // Filled with 7 so that the zeros expected below prove the buffer was written and not just
    // left alone. 64 samples are 32 stereo frames.
    std::vector<int16_t> out(64, 7);
    device->RenderSamples(out.data(), 32);  // not a loopback device: silence and a warning
    EXPECT_EQ(out, std::vector<int16_t>(64, 0));
    EXPECT_EQ(Debug::Count("RenderSamples needs the loopback"), 1u);
    EXPECT_EQ(Debug::Count("OpenAL error"), 0u);
}

// OpenAL Soft reads its driver list once per process, so the missing-driver case runs in a child.
TEST(OpenAlDefaultDeviceDeathTest, NoUsableDriverGivesNullAndOneWarning) {
    // This style starts the test program anew for the child, so OpenAL Soft reads its driver list
    // afresh there. A plain fork would inherit what earlier tests had already loaded.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child answers through its exit code: 0 only if Open gave null and the single logged line
    // is a warning. _Exit ends it without destructors or exit handlers, so shutdown cannot change
    // that code.
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
            Debug::SetQuiet(true);
            Debug::Clear();
            const bool none = OpenAlDevice::Open(OpenAlDevice::Mode::Default) == nullptr;
            const bool oneWarning = Debug::Lines().size() == 1 && Debug::Lines().front().level == Debug::Level::Warning;
            std::_Exit(none && oneWarning ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
