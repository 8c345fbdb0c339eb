/*
 * Renders short signals through the synth library and judges them by measurement rather than by
 * stored samples. The tests build up from noise, oscillators and filters to envelopes, buffer
 * helpers, drums and whole sequencer loops. Tone renders a wave, GainAt feeds a sine tone through
 * a filter, and the probe functions reduce a buffer to one number, such as its level, its upward
 * crossings or the jump where a loop restarts. Seeds are fixed, so the noise tests see the same
 * samples on each run.
 */
#include "content/audio/Synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

#include "tests/content/audio/SignalProbe.h"

using namespace synth;

namespace {
constexpr float kRate = 44100.f;

// The oscillator is created per call, so no phase carries over between tones. The sample count is
// truncated: 0.5 s gives 22050 samples.
Buffer Tone(Wave wave, float hz, float seconds, float pulseWidth = 0.5f) {
    Oscillator osc(wave, pulseWidth);
    Buffer b(static_cast<std::size_t>(seconds * kRate));
    for (float& s : b) s = osc.Next(hz, kRate);
    return b;
}

// Amplitude gain of a filter at `hz`, measured on the settled second half of a sine.
template <typename Filter>
double GainAt(Filter filter, float hz) {
    const Buffer in = Tone(Wave::Sine, hz, 0.5f);
    Buffer out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = filter.Process(in[i]);
    // The first half holds the filter's start-up transient, which would distort the level, so only
    // the last 11025 of 22050 samples are measured.
    const std::span<const float> half(out.data() + out.size() / 2, out.size() / 2);
    // A sine of amplitude 1 has an RMS of 1/√2, about 0.707, so an output RMS of 0.354 reads as a
    // gain of 0.5.
    return probe::Rms(half) / (1.0 / std::sqrt(2.0));
}
}  // namespace

TEST(SynthNoise, SeededGeneratorRepeatsAndIsCentred) {
    Rng a(42), b(42), c(43);
    bool differs = false;
    double sum = 0.0, sumSq = 0.0;
    constexpr int kN = 200000;
    for (int i = 0; i < kN; ++i) {
        const float x = a.Bipolar();
        ASSERT_EQ(x, b.Bipolar());
        // The |= operator does not short-circuit, so c draws on each pass and stays in step with a
        // and b even after a difference is found.
        differs |= x != c.Bipolar();
        ASSERT_GE(x, -1.f);
        ASSERT_LT(x, 1.f);
        sum += x;
        sumSq += static_cast<double>(x) * x;
    }
    EXPECT_TRUE(differs);
    EXPECT_NEAR(sum / kN, 0.0, 0.01);
    EXPECT_NEAR(sumSq / kN, 1.0 / 3.0, 0.01);  // uniform on [-1, 1)
}

TEST(SynthNoise, PinkCarriesMoreLowEndThanWhite) {
    Rng white(5);
    PinkNoise pink(5);
    Buffer w(44100), p(44100);
    for (float& s : w) s = white.Bipolar();
    for (float& s : p) s = pink.Next();
    // Returns the fraction of the RMS level that survives a 300 Hz low-pass. Dividing by the
    // signal's own level lets the two generators be compared even if their loudness differs.
    auto lowShare = [](const Buffer& x) {
        OnePole lp(OnePole::Mode::LowPass, 300.f, kRate);
        Buffer low(x.size());
        for (std::size_t i = 0; i < x.size(); ++i) low[i] = lp.Process(x[i]);
        return probe::Rms<float>(low) / probe::Rms<float>(x);
    };
    EXPECT_GT(lowShare(p), 3.0 * lowShare(w));
}

TEST(SynthOscillator, EveryWaveRunsAtItsFrequency) {
    for (Wave wave : {Wave::Sine, Wave::Square, Wave::Saw, Wave::Triangle}) {
        for (float hz : {110.f, 440.f, 1760.f}) {
            const Buffer b = Tone(wave, hz, 1.f);
            // The buffer lasts one second, so the number of upward crossings is the frequency in
            // Hz. The tolerance of 2 covers a cycle cut off at either end.
            EXPECT_NEAR(probe::UpwardCrossings<float>(b), hz, 2.0) << "wave " << static_cast<int>(wave) << " at " << hz;
            EXPECT_LE(Peak(b), 1.6f);  // band-limiting overshoot stays small
        }
    }
}

TEST(SynthOscillator, TableSineMatchesTheLibrary) {
    double worst = 0.0;
    for (int i = -20000; i <= 20000; ++i) {
        // The phase is in cycles and runs from -14.62 to 14.62, so the table lookup must wrap
        // correctly in both directions.
        const double phase = i * 0.000731;  // negative, fractional and past one cycle
        worst = std::max(worst, std::abs(SinCycle(phase) - std::sin(2.0 * 3.14159265358979323846 * phase)));
    }
    EXPECT_LT(worst, 1e-5);
}

TEST(SynthOscillator, PulseWidthSetsDutyAndStaysCentred) {
    for (float pw : {0.125f, 0.25f, 0.5f, 0.75f}) {
        const Buffer b = Tone(Wave::Square, 220.f, 1.f, pw);
        const auto high = std::count_if(b.begin(), b.end(), [](float s) { return s > 0.f; });
        EXPECT_NEAR(static_cast<double>(high) / b.size(), pw, 0.02) << pw;
        // A plain pulse between -1 and 1 would average 0.125 - 0.875 = -0.75 at width 0.125, so
        // each width other than 0.5 passes only if that offset is removed.
        EXPECT_NEAR(std::accumulate(b.begin(), b.end(), 0.0) / b.size(), 0.0, 0.01) << pw;
    }
}

TEST(SynthFilter, BiquadShapesTheSpectrum) {
    struct Case {
        Biquad::Type type;
        float probeHz;
        double minGain, maxGain;
    };
    const Case cases[] = {
        {Biquad::Type::LowPass, 100.f, 0.95, 1.05},   {Biquad::Type::LowPass, 8000.f, 0.0, 0.03},
        {Biquad::Type::HighPass, 100.f, 0.0, 0.02},   {Biquad::Type::HighPass, 8000.f, 0.95, 1.05},
        {Biquad::Type::BandPass, 1000.f, 0.9, 1.05},  {Biquad::Type::BandPass, 100.f, 0.0, 0.15},
        {Biquad::Type::BandPass, 10000.f, 0.0, 0.15},
    };
    for (const Case& c : cases) {
        // Every case uses the same 1000 Hz corner. A second-order slope falls with the square of
        // the frequency ratio, so the high-pass at 100 Hz leaves about 0.1² = 0.01. The band-pass
        // falls only in proportion to the ratio on each side, hence its looser limit of 0.15.
        const double g = GainAt(Biquad(c.type, 1000.f, 0.707f, kRate), c.probeHz);
        EXPECT_GE(g, c.minGain) << static_cast<int>(c.type) << " @" << c.probeHz;
        EXPECT_LE(g, c.maxGain) << static_cast<int>(c.type) << " @" << c.probeHz;
    }
}

TEST(SynthFilter, OnePoleSplitsLowFromHigh) {
    EXPECT_GT(GainAt(OnePole(OnePole::Mode::LowPass, 500.f, kRate), 50.f), 0.95);
    // A first-order slope is gentler than the biquad's: a factor of 20 above the corner leaves
    // roughly 1/20 = 0.05, so the limit is 0.1.
    EXPECT_LT(GainAt(OnePole(OnePole::Mode::LowPass, 500.f, kRate), 10000.f), 0.1);
    EXPECT_LT(GainAt(OnePole(OnePole::Mode::HighPass, 500.f, kRate), 20.f), 0.1);
    EXPECT_GT(GainAt(OnePole(OnePole::Mode::HighPass, 500.f, kRate), 10000.f), 0.9);
}

TEST(SynthEnvelope, AdsrFollowsItsStagesAndEndsAtZero) {
    const Adsr e{.attack = 0.01f, .decay = 0.1f, .sustain = 0.5f, .release = 0.2f};
    // The second argument is how long the note is held. With 1 s held, the release runs from 1.0
    // to 1.2 s, which is also the length expected below.
    EXPECT_FLOAT_EQ(e.At(0.f, 1.f), 0.f);
    EXPECT_NEAR(e.At(0.005f, 1.f), 0.5f, 1e-4f);
    EXPECT_NEAR(e.At(0.01f, 1.f), 1.f, 1e-4f);
    EXPECT_NEAR(e.At(0.5f, 1.f), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(e.At(1.2f, 1.f), 0.f);
    EXPECT_FLOAT_EQ(e.Length(1.f), 1.2f);
    // Released during the attack: the release starts from where the level was, not from sustain.
    EXPECT_NEAR(e.At(0.005f + 1e-6f, 0.005f), 0.5f, 1e-3f);
    // Starting at 1, above the sustain level of 0.5, lets the first comparison pass; from then on
    // the release may not rise by more than rounding error.
    float last = 1.f;
    for (float t = 1.f; t <= 1.2f; t += 0.01f) {
        const float v = e.At(t, 1.f);
        EXPECT_LE(v, last + 1e-6f);
        last = v;
    }
}

TEST(SynthEnvelope, SweepAndDecayHitTheirEnds) {
    const PitchSweep s{800.f, 200.f, 0.1f};
    EXPECT_FLOAT_EQ(s.At(0.f), 800.f);
    EXPECT_NEAR(s.At(0.05f), 400.f, 0.5f);  // exponential: halfway in time is the geometric mean
    EXPECT_FLOAT_EQ(s.At(0.3f), 200.f);
    EXPECT_NEAR(ExpDecay(0.1f, 0.1f), std::exp(-1.f), 1e-6f);
    EXPECT_NEAR(MidiToHz(69.f), 440.f, 1e-3f);
    EXPECT_NEAR(MidiToHz(81.f), 880.f, 1e-3f);
}

TEST(SynthBuffer, PcmConversionClampsAndSilencesNaN) {
    const Buffer in = {
        0.f, 1.f, -1.f, 2.5f, -3.f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
        0.5f};
    // Both signs scale by 32767, so -1 gives -32767 and not -32768. 0.5 becomes 16383.5 and is
    // rounded up to 16384; infinity clamps like any value that is too large.
    const std::vector<int16_t> expect = {0, 32767, -32767, 32767, -32767, 0, 32767, 16384};
    EXPECT_EQ(ToPcm16(in), expect);
}

TEST(SynthBuffer, WrappedMixLandsTailsAtTheStart) {
    Buffer dst(4, 0.f);
    const float src[] = {1.f, 2.f, 3.f, 4.f, 5.f};
    // Starting at index 3 with gain 2, the values 2, 4, 6, 8, 10 land on indices 3, 0, 1, 2, 3.
    // The source is longer than the buffer, so index 3 is hit twice and sums to 12.
    MixIntoWrapped(dst, src, 3, 2.f);
    EXPECT_EQ(dst, (Buffer{4.f + 0.f, 6.f, 8.f, 2.f + 10.f}));
    Buffer grow(2, 1.f);
    // Unlike the wrapped mix, this one extends the buffer: five samples from index 1 need 1 + 5 =
    // 6 slots, and only index 1 overlaps old content.
    MixInto(grow, src, 1, 1.f);
    EXPECT_EQ(grow, (Buffer{1.f, 2.f, 2.f, 3.f, 4.f, 5.f}));
}

TEST(SynthBuffer, FadesAndNormaliseLeaveCleanEnds) {
    Buffer b(1000, 0.9f);
    FadeEdges(b, 50, 100);
    EXPECT_FLOAT_EQ(b.front(), 0.f);
    EXPECT_FLOAT_EQ(b.back(), 0.f);
    EXPECT_FLOAT_EQ(b[500], 0.9f);
    Normalise(b, 0.5f);
    EXPECT_NEAR(Peak(b), 0.5f, 1e-6f);
    Buffer silent(10, 0.f);
    Normalise(silent, 0.5f);  // nothing to scale: must not turn into NaN
    EXPECT_EQ(silent, Buffer(10, 0.f));
    EXPECT_LE(SoftClip(10.f), 1.f);
    // A hard clip at 1 would return exactly 1 here; the curve must still be short of its limit.
    EXPECT_LT(SoftClip(2.f), 0.99f);
    EXPECT_GT(SoftClip(0.5f), SoftClip(0.4f));
}

TEST(SynthBuffer, CrossfadedNoiseLoopHasNoSeam) {
    Rng rng(9);
    Biquad lp(Biquad::Type::LowPass, 800.f, 0.7f, kRate);
    Buffer b(30000);
    for (float& s : b) s = lp.Process(rng.Bipolar());
    // The copy has to be taken first, because CrossfadeLoop changes b in place and cuts it to
    // 20000 samples.
    Buffer cut(b.begin(), b.begin() + 20000);
    CrossfadeLoop(b, 20000, true);
    ASSERT_EQ(b.size(), 20000u);
    // The seam counts as inaudible if its jump is no larger than the 99th percentile of the jumps
    // between neighbouring samples.
    const double typical = probe::JumpQuantile<float>(b, 0.99);
    EXPECT_LE(probe::SeamJump<float>(b), typical);
    // Without the cross-fade the same material jumps at the seam: the check can fail.
    EXPECT_GT(probe::SeamJump<float>(cut), probe::JumpQuantile<float>(cut, 0.99));
}

TEST(SynthDrums, KickIsLowAndHatIsHigh) {
    const Buffer kick = Kick(kRate);
    const Buffer hat = HiHat(kRate, false);
    const auto low = {50.0, 70.0, 100.0};
    const auto high = {6000.0, 8000.0, 10000.0};
    EXPECT_GT(probe::BandEnergy<float>(kick, low, kRate), 50.0 * probe::BandEnergy<float>(kick, high, kRate));
    EXPECT_GT(probe::BandEnergy<float>(hat, high, kRate), 50.0 * probe::BandEnergy<float>(hat, low, kRate));
    for (const Buffer* d : {&kick, &hat}) {
        EXPECT_LT(std::abs(d->front()), 0.01f);
        EXPECT_LT(std::abs(d->back()), 0.01f);
    }
    const Buffer snare = Snare(kRate);
    EXPECT_GT(Peak(snare), 0.2f);
    EXPECT_LT(std::abs(snare.back()), 0.01f);
}

// GoogleTest builds a new fixture for each test, so tracks added to seq never leak into another.
// Within a test they pile up, which is why a second pattern gets its own Sequencer.
class SequencerTest : public ::testing::Test {
protected:
    Sequencer seq{44100, 120.0, 4, 4};
    Instrument beep{.wave = Wave::Sine,
                    .env = {.attack = 0.001f, .decay = 0.f, .sustain = 1.f, .release = 0.01f},
                    .filter = {},
                    .volume = 0.5f,
                    .gate = 0.5f};

    // A silent buffer returns its size, so a missing note passes a lower bound but fails the upper
    // one. Callers need both.
    static std::size_t FirstSound(const Buffer& b) {
        for (std::size_t i = 0; i < b.size(); ++i)
            if (std::abs(b[i]) > 1e-6f) return i;
        return b.size();
    }
};

TEST_F(SequencerTest, StepsAreWholeSamplesAndTempoIsReported) {
    EXPECT_EQ(seq.SamplesPerStep(), 5513u);  // 44100 × 60 / (120 × 4) = 5512.5, rounded
    EXPECT_EQ(seq.SamplesPerBar(), 16u * 5513u);
    // Rounding the step to 5513 samples shifts the tempo to 44100 × 60 / (5513 × 4) = 119.989, and
    // that real value is what must be reported.
    EXPECT_NEAR(seq.Bpm(), 120.0, 0.02);
    EXPECT_EQ(seq.RenderLoop(3).size(), 3u * seq.SamplesPerBar());
}

TEST_F(SequencerTest, NotesStartOnTheirStepAndTiesHoldThem) {
    std::vector<int> pattern(16, kRest);
    pattern[5] = 69;
    seq.AddTrack(beep, pattern);
    const Buffer b = seq.RenderLoop(1);
    const std::size_t sps = seq.SamplesPerStep();
    EXPECT_GE(FirstSound(b), 5 * sps);
    EXPECT_LE(FirstSound(b), 5 * sps + 2);
    // Held half a step (gate 0.5), then released.
    EXPECT_GT(probe::Rms<float>(std::span<const float>(b).subspan(5 * sps + sps / 4, 100)), 0.1);
    // The note ends at step 5.5 plus a release of 441 samples, well before this window at step
    // 6.5. The tied version must still sound in the same window.
    EXPECT_LT(probe::Rms<float>(std::span<const float>(b).subspan(6 * sps + sps / 2, 100)), 1e-4);

    Sequencer tied(44100, 120.0, 4, 4);
    pattern[6] = kTie;
    pattern[7] = kTie;
    tied.AddTrack(beep, pattern);
    const Buffer t = tied.RenderLoop(1);
    EXPECT_GT(probe::Rms<float>(std::span<const float>(t).subspan(6 * sps + sps / 2, 100)), 0.1);
    EXPECT_LT(probe::Rms<float>(std::span<const float>(t).subspan(8 * sps, 100)), 1e-4);
}

TEST_F(SequencerTest, TailsAndEchoesWrapOverTheSeam) {
    Instrument pad = beep;
    // 0.4 s is 17640 samples, but a note on step 15 held for half a step leaves only about 2757
    // before the bar ends, so most of the release must wrap.
    pad.env.release = 0.4f;
    std::vector<int> pattern(16, kRest);
    pattern[15] = 60;
    seq.AddTrack(pad, pattern);
    const Buffer b = seq.RenderLoop(1);
    EXPECT_GT(probe::Rms<float>(std::span<const float>(b).first(500)), 0.05);  // the release rings on at the start
    EXPECT_LE(probe::SeamJump<float>(b), probe::JumpQuantile<float>(b, 0.999));

    Sequencer echo(44100, 120.0, 4, 4);
    std::vector<int> one(16, kRest);
    one[12] = 72;
    echo.AddTrack(beep, one, 1.f, 0, 8, 0.5f);  // the echo lands 8 steps later: step 4 of the next lap
    const Buffer e = echo.RenderLoop(1);
    const std::size_t sps = echo.SamplesPerStep();
    // Skipping 200 samples passes the 44-sample attack, and 1000 more stay within the half-step
    // gate, so both windows measure a steady level and their ratio is the echo gain.
    const double dry = probe::Rms<float>(std::span<const float>(e).subspan(12 * sps + 200, 1000));
    const double wet = probe::Rms<float>(std::span<const float>(e).subspan(4 * sps + 200, 1000));
    EXPECT_NEAR(wet / dry, 0.5, 0.05);
}

TEST_F(SequencerTest, HitsFollowTheirVelocities) {
    // A constant click of 1 makes each output sample equal to the applied gain: 0.8 × 1 = 0.8 on
    // step 0 and 0.8 × 0.25 = 0.2 on step 8.
    const Buffer click(100, 1.f);
    std::vector<float> vel(16, 0.f);
    vel[0] = 1.f;
    vel[8] = 0.25f;
    seq.AddHits(click, vel, 0.8f);
    const Buffer b = seq.RenderLoop(2);
    const std::size_t bar = seq.SamplesPerBar();
    const std::size_t sps = seq.SamplesPerStep();
    for (std::size_t base : {std::size_t{0}, bar}) {
        EXPECT_FLOAT_EQ(b[base + 10], 0.8f);
        EXPECT_FLOAT_EQ(b[base + 8 * sps + 10], 0.2f);
        EXPECT_FLOAT_EQ(b[base + 4 * sps + 10], 0.f);
    }
}
