/*
 * Feeds synthetic stereo into MasterLimiter and checks that loud mixes stay below the ceiling
 * while quiet ones pass unchanged. Signals are built from a function of the frame number and
 * processed in place, except in the 16-bit test, which writes to a second buffer. The limiter
 * keeps state between calls, so each test makes its own and feeds it in order.
 */
#include "engine/audio/MasterLimiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <ostream>
#include <vector>

namespace {

constexpr int kRate = 44100;

// Interleaved stereo from a function of the frame (both channels alike unless told).
std::vector<float> Signal(int frames, const std::function<float(int)>& left,
                          const std::function<float(int)>& right = nullptr) {
    std::vector<float> x(static_cast<std::size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        x[2 * static_cast<std::size_t>(i)] = left(i);
        // An empty function, which is what nullptr becomes, copies the left channel to the right.
        x[2 * static_cast<std::size_t>(i) + 1] = right ? right(i) : left(i);
    }
    return x;
}

float Sine(int i, float hz, float amp) {
    return amp * std::sin(2.f * std::numbers::pi_v<float> * hz * static_cast<float>(i) / kRate);
}

float Peak(const std::vector<float>& x) {
    float p = 0.f;
    // std::max keeps p when v is NaN, so broken samples go unnoticed here; the test with broken
    // input checks each sample itself.
    for (float v : x) p = std::max(p, std::abs(v));
    return p;
}

struct Overload {
    // Used for failure messages and as the suffix of the test name, so it must be unique and hold
    // only letters, digits and underscores.
    const char* name;
    std::function<float(int)> left, right;
};
void PrintTo(const Overload& o, std::ostream* os) { *os << o.name; }

class LimiterOverload : public ::testing::TestWithParam<Overload> {};

// Whatever piles up, nothing comes out over the ceiling (below -1 dBFS), in blocks of any size.
TEST_P(LimiterOverload, NoSampleReachesTheCeiling) {
    MasterLimiter limiter(kRate);
    std::vector<float> x = Signal(kRate, GetParam().left, GetParam().right);
    // Block sizes run 1, 4, 13, 40, 121, 364, 72 and so on, never above 1021 frames. The position
    // moves by the old size before the next is computed, and the last block is cut to what
    // remains. A peak may thus fall anywhere within a block or at its edge.
    for (std::size_t at = 0, block = 1; at < x.size() / 2; at += block, block = block * 3 % 1021 + 1)
        limiter.Process(x.data() + 2 * at, static_cast<int>(std::min(block, x.size() / 2 - at)));
    EXPECT_LE(Peak(x), limiter.Ceiling());
    EXPECT_LT(20.f * std::log10(Peak(x)), -1.f);
    EXPECT_LT(limiter.TakeLowestGain(), 0.9f) << "the limiter had work to do";
}

// Covers sustained overload, sudden peaks and one loud channel beside a quiet one. The single
// spike of 8 is the hardest jump: the gain has to be near 1/8 by the time that frame comes out.
INSTANTIATE_TEST_SUITE_P(
    Signals, LimiterOverload,
    ::testing::Values(
        Overload{"three_full_scale_sines",
                 [](int i) { return Sine(i, 220, 1.f) + Sine(i, 330, 1.f) + Sine(i, 495, 1.f); }, nullptr},
        Overload{"spikes_on_quiet_music", [](int i) { return Sine(i, 110, 0.3f) + (i % 4410 == 100 ? 3.f : 0.f); },
                 nullptr},
        Overload{"one_sample_spike", [](int i) { return i == 5000 ? 8.f : 0.f; }, nullptr},
        Overload{"square_bursts", [](int i) { return (i / 2205) % 2 ? ((i / 50) % 2 ? 2.5f : -2.5f) : 0.1f; }, nullptr},
        Overload{"left_only_overload", [](int i) { return Sine(i, 1000, 3.f); },
                 [](int i) { return Sine(i, 500, 0.2f); }}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST(Limiter, LeavesAMixWithHeadroomUntouchedApartFromItsLatency) {
    MasterLimiter limiter(kRate);
    const std::vector<float> in = Signal(
        4096, [](int i) { return Sine(i, 440, 0.5f); }, [](int i) { return Sine(i, 660, -0.4f); });
    std::vector<float> out = in;
    limiter.Process(out.data(), 4096);
    // Counted in frames, hence doubled below to index interleaved samples. The first frames out
    // precede the input and are not compared.
    const auto lag = static_cast<std::size_t>(limiter.LatencyFrames());
    for (std::size_t i = 2 * lag; i < out.size(); ++i) ASSERT_FLOAT_EQ(out[i], in[i - 2 * lag]) << i;
    EXPECT_FLOAT_EQ(limiter.TakeLowestGain(), 1.f);
}

TEST(Limiter, RecoversSlowlyAfterAPeakInsteadOfJumping) {
    MasterLimiter limiter(kRate);
    std::vector<float> x = Signal(kRate, [](int i) { return i < 2205 ? Sine(i, 200, 2.f) : Sine(i, 200, 0.4f); });
    // 50 ms of loud signal (2205 frames) and 10 ms of quiet (441) go in first, so that the gain
    // can be read while it is still recovering.
    limiter.Process(x.data(), 2205 + 441);
    const float soonAfter = limiter.Gain();  // 10 ms after the loud part
    limiter.Process(x.data() + 2 * (2205 + 441), kRate - 2205 - 441);
    EXPECT_LT(soonAfter, 0.9f);
    EXPECT_GT(limiter.Gain(), 0.99f) << "back to full a second later";
    // The gain never steps: from one frame to the next the output moves by far less than a cut would.
    float worst = 0.f;
    // Steps by two to compare the left channel with itself. Near a crest of the 0.4 sine, a leap
    // in gain from 0.45 to 1 would move the output by about 0.22.
    for (std::size_t i = 2; i < x.size(); i += 2) worst = std::max(worst, std::abs(x[i] - x[i - 2]));
    EXPECT_LT(worst, 0.06f);  // a 200 Hz sine at the ceiling steps by 0.025
}

TEST(Limiter, BrokenInputComesOutSilentNotBroken) {
    MasterLimiter limiter(kRate);
    // One frame in three is an ordinary 0.5, so the limiter must also keep NaN and infinity out of
    // the gain it carries forward.
    std::vector<float> x = Signal(1000, [](int i) {
        return i % 3 == 0 ? std::numeric_limits<float>::quiet_NaN()
                          : (i % 3 == 1 ? std::numeric_limits<float>::infinity() : 0.5f);
    });
    limiter.Process(x.data(), 1000);
    for (float v : x) {
        ASSERT_TRUE(std::isfinite(v));
        ASSERT_LE(std::abs(v), limiter.Ceiling());
    }
}

TEST(Limiter, SixteenBitOutputStaysUnderMinusOneDecibel) {
    MasterLimiter limiter(kRate);
    const std::vector<float> in = Signal(8192, [](int i) { return Sine(i, 97, 4.f); });
    std::vector<int16_t> out(in.size());
    limiter.Process(in.data(), out.data(), 8192);
    int peak = 0;
    for (int16_t v : out) peak = std::max(peak, std::abs(static_cast<int>(v)));
    // The bound is 32768 * 0.891, about 29204, so the peak has to land between 28000 and that.
    EXPECT_LT(peak, static_cast<int>(32768 * std::pow(10.f, -1.f / 20.f)));
    EXPECT_GT(peak, 28000);  // limited, not muted
}

}  // namespace
