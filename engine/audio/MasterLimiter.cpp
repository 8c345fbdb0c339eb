#include "engine/audio/MasterLimiter.h"

#include <algorithm>
#include <cmath>

// Why the output never passes the ceiling: the gain applied to a frame is the mean of the last
// `lookahead` held gains, and each of them is at most the minimum of the required gains over a
// window that contains that frame. So the mean is at most the gain that frame requires. The final
// clamp only catches float rounding.

MasterLimiter::MasterLimiter(int sampleRate, float ceiling, float lookaheadSeconds, float releaseSeconds)
    : ceiling_(std::clamp(ceiling, 0.01f, 1.f)),
      lookahead_(std::max(1, static_cast<int>(std::lround(lookaheadSeconds * static_cast<float>(sampleRate))))),
      release_(std::exp(-1.f / std::max(1.f, releaseSeconds * static_cast<float>(sampleRate)))) {
    const auto n = static_cast<std::size_t>(lookahead_);
    delay_.assign(2 * n, 0.f);
    required_.assign(n, 1.f);
    held_.assign(n, 1.f);
    queue_.assign(n + 1, 0);
    Reset();
}

void MasterLimiter::Reset() {
    std::fill(delay_.begin(), delay_.end(), 0.f);
    std::fill(required_.begin(), required_.end(), 1.f);
    std::fill(held_.begin(), held_.end(), 1.f);
    queueHead_ = queueTail_ = 0;
    frame_ = 0;
    boxSum_ = static_cast<double>(lookahead_);
    released_ = 1.f;
    lastGain_ = lowestGain_ = 1.f;
}

float MasterLimiter::TakeLowestGain() {
    const float g = lowestGain_;
    lowestGain_ = lastGain_;
    return g;
}

float MasterLimiter::Step(float& left, float& right) {
    const auto n = static_cast<std::size_t>(lookahead_);
    const auto slot = static_cast<std::size_t>(frame_ % lookahead_);
    const float l = std::isfinite(left) ? left : 0.f;
    const float r = std::isfinite(right) ? right : 0.f;
    const float peak = std::max(std::abs(l), std::abs(r));
    const float need = peak > ceiling_ ? ceiling_ / peak : 1.f;

    // Minimum of the required gains over the last `lookahead` frames.
    required_[slot] = need;
    const std::size_t cap = queue_.size();
    while (queueTail_ != queueHead_) {
        const std::size_t back = (queueTail_ + cap - 1) % cap;
        if (required_[static_cast<std::size_t>(queue_[back] % lookahead_)] < need) break;
        queueTail_ = back;
    }
    queue_[queueTail_] = frame_;
    queueTail_ = (queueTail_ + 1) % cap;
    while (queue_[queueHead_] <= frame_ - lookahead_) queueHead_ = (queueHead_ + 1) % cap;
    const float windowMin = required_[static_cast<std::size_t>(queue_[queueHead_] % lookahead_)];

    // Slow recovery, never above what the window needs.
    released_ = std::min(windowMin, 1.f - (1.f - released_) * release_);

    boxSum_ += static_cast<double>(released_) - static_cast<double>(held_[slot]);
    held_[slot] = released_;
    if (slot == n - 1) {  // re-add now and then, so rounding cannot build up
        double s = 0.0;
        for (float h : held_) s += static_cast<double>(h);
        boxSum_ = s;
    }
    const float gain = static_cast<float>(boxSum_ / static_cast<double>(lookahead_));

    // The frame that went in `lookahead - 1` frames ago comes out now.
    float& dl = delay_[2 * slot];
    float& dr = delay_[2 * slot + 1];
    const std::size_t outSlot = static_cast<std::size_t>((frame_ + 1) % lookahead_);
    dl = l;
    dr = r;
    left = std::clamp(delay_[2 * outSlot] * gain, -ceiling_, ceiling_);
    right = std::clamp(delay_[2 * outSlot + 1] * gain, -ceiling_, ceiling_);
    ++frame_;
    lastGain_ = gain;
    lowestGain_ = std::min(lowestGain_, gain);
    return gain;
}

void MasterLimiter::Process(float* stereo, int frames) {
    for (int i = 0; i < frames; ++i) Step(stereo[2 * i], stereo[2 * i + 1]);
}

void MasterLimiter::Process(const float* in, int16_t* out, int frames) {
    for (int i = 0; i < frames; ++i) {
        float l = in[2 * i], r = in[2 * i + 1];
        Step(l, r);
        out[2 * i] = static_cast<int16_t>(std::lround(l * 32767.f));
        out[2 * i + 1] = static_cast<int16_t>(std::lround(r * 32767.f));
    }
}
