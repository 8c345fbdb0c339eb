#pragma once
// The last stage of the mix: a look-ahead peak limiter that keeps every output sample at or below
// its ceiling, however many sounds pile up. The gain falls ahead of a peak (so it never has to jump)
// and recovers slowly after it (so it does not pump or distort the bass).
#include <cstdint>
#include <vector>

class MasterLimiter {
public:
    // -1.2 dBFS: under the -1 dBFS bar, with room for 16-bit rounding and a resampling output device.
    static constexpr float kCeiling = 0.8709636f;

    explicit MasterLimiter(int sampleRate, float ceiling = kCeiling, float lookaheadSeconds = 0.0015f,
                           float releaseSeconds = 0.08f);

    // Limits interleaved stereo in place. The output lags the input by LatencyFrames().
    void Process(float* stereo, int frames);
    // Limits and converts to 16-bit (out may not alias in).
    void Process(const float* in, int16_t* out, int frames);
    int LatencyFrames() const { return lookahead_ - 1; }
    float Ceiling() const { return ceiling_; }
    // The gain applied to the last frame out (1 = untouched) and the lowest since the last call.
    float Gain() const { return lastGain_; }
    float TakeLowestGain();
    void Reset();

private:
    float Step(float& left, float& right);

    float ceiling_;
    int lookahead_;
    float release_;  // per-frame factor of the distance from full gain
    // Delayed input, the required gains of the window (for its minimum) and the box filter.
    std::vector<float> delay_;
    std::vector<float> required_;
    std::vector<float> held_;
    // Monotonic queue of positions in required_ whose values rise from front to back.
    std::vector<int64_t> queue_;
    std::size_t queueHead_ = 0, queueTail_ = 0;
    int64_t frame_ = 0;
    double boxSum_ = 0.0;
    float released_ = 1.f;
    float lastGain_ = 1.f;
    float lowestGain_ = 1.f;
};
