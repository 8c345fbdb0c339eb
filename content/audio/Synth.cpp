/*
 * Renders sound offline into float buffers, from single samples up to whole music loops.
 * Oscillators and noise make the raw signal, filters shape it and envelopes scale it; the note and
 * drum functions run that chain sample by sample to give one-shots. The sequencer lays those
 * one-shots on a grid of whole-sample steps and wraps their tails round the loop. Oscillators,
 * noise and filters carry state from one call to the next, so samples must be drawn in order, once
 * each. Mixing adds without limiting, so levels are set afterwards with Normalise or SoftClip,
 * before ToPcm16 clamps.
 */
#include "content/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace synth {

// ---- noise ----------------------------------------------------------------------------------

Rng::Rng(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {
    // Scramble small seeds so neighbouring seeds do not start with similar output.
    for (int i = 0; i < 4; ++i) NextU32();
}

// The state must never be zero, because the shifts and XORs would then keep it at zero for good;
// the constructor swaps a zero seed for a constant. The upper half of the product is returned
// because its low bits are the weaker ones.
uint32_t Rng::NextU32() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<uint32_t>((state_ * 0x2545F4914F6CDD1Dull) >> 32);
}

// Dropping 8 bits leaves 24, which a float holds exactly, so the largest result is
// 16777215/16777216 and rounding can't push it up to 1.
float Rng::Uniform() { return static_cast<float>(NextU32() >> 8) * (1.f / 16777216.f); }

float Rng::Bipolar() { return Uniform() * 2.f - 1.f; }

PinkNoise::PinkNoise(uint64_t seed) : rng_(seed) {}

// Three leaky averages with long, medium and short memories are summed with some of the raw white
// noise. All of them must be fed the same white sample, so there is one draw per call.
float PinkNoise::Next() {
    const float white = rng_.Bipolar();
    b0_ = 0.99765f * b0_ + white * 0.0990460f;
    b1_ = 0.96300f * b1_ + white * 0.2965164f;
    b2_ = 0.57000f * b2_ + white * 1.0526913f;
    return (b0_ + b1_ + b2_ + white * 0.1848f) * 0.25f;
}

// ---- oscillators ----------------------------------------------------------------------------

namespace {
// Band-limited step correction: takes the worst aliasing off the saw and square edges.
float PolyBlep(double t, double dt) {
    // Just after an edge the correction climbs from -1 to 0 within one sample step. A saw at phase
    // 0 is -1 before correction and 0 after it, the middle of its jump. With dt at 0 neither
    // branch is taken, so nothing divides by zero.
    if (t < dt) {
        t /= dt;
        return static_cast<float>(t + t - t * t - 1.0);
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return static_cast<float>(t * t + t + t + 1.0);
    }
    return 0.f;
}
}  // namespace

float SinCycle(double phase) {
    // Table with linear interpolation: error below 1e-6, several times cheaper than sinf.
    constexpr int kSize = 4096;
    // The table is built once, on first use. Its extra last entry lets index 4095 interpolate
    // towards i + 1 without wrapping.
    static const std::vector<float> table = [] {
        std::vector<float> t(kSize + 1);
        for (int i = 0; i <= kSize; ++i) t[i] = static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * i / kSize));
        return t;
    }();
    const double p = phase * kSize;
    auto whole = static_cast<int64_t>(p);  // truncation, not std::floor: that is a call on plain x86-64
    // Truncation rounds towards zero, so a negative position has to step down one to keep the
    // fraction within 0..1.
    if (p < static_cast<double>(whole)) --whole;
    const float f = static_cast<float>(p - static_cast<double>(whole));
    // The mask wraps negative positions too: phase -0.25 gives -1024, which masks to 3072, where
    // the sine is -1.
    const auto i = static_cast<std::size_t>(whole & (kSize - 1));
    return table[i] + (table[i + 1] - table[i]) * f;
}

Oscillator::Oscillator(Wave wave, float pulseWidth, uint64_t seed)
    : wave_(wave), pulseWidth_(std::clamp(pulseWidth, 0.02f, 0.98f)), rng_(seed), pink_(seed + 0x51ED) {}

void Oscillator::SetPulseWidth(float pulseWidth) { pulseWidth_ = std::clamp(pulseWidth, 0.02f, 0.98f); }

void Oscillator::SetPhase(double phase) { phase_ = phase - std::floor(phase); }

float Oscillator::Next(float hz, float sampleRate) {
    // Half a cycle per sample is the highest pitch the rate can carry. The limit also means the
    // phase passes 1 at most once per call, so the single subtraction at the end is enough.
    const double dt = std::clamp(static_cast<double>(hz) / sampleRate, 0.0, 0.5);
    const double t = phase_;
    float v = 0.f;
    switch (wave_) {
        case Wave::Sine:
            v = SinCycle(t);
            break;
        case Wave::Saw:
            v = static_cast<float>(2.0 * t - 1.0) - PolyBlep(t, dt);
            break;
        case Wave::Square: {
            v = t < pulseWidth_ ? 1.f : -1.f;
            v += PolyBlep(t, dt);
            // Phase measured from the falling edge, so that edge gets its own correction. With a
            // width of 0.25, t = 0.25 gives 1.0, which wraps to 0.
            double t2 = t + 1.0 - pulseWidth_;
            if (t2 >= 1.0) t2 -= 1.0;
            v -= PolyBlep(t2, dt);
            // A pulse of width 0.125 averages -0.75; taking that off moves its levels from 1 and
            // -1 to 1.75 and -0.25, so a narrow pulse peaks above 1.
            v -= 2.f * pulseWidth_ - 1.f;  // narrow pulses carry DC; keep every wave centred
            break;
        }
        case Wave::Triangle:
            // Starts at +1, reaches -1 at half a cycle and comes back. It has no jumps, so it
            // needs no edge correction.
            v = static_cast<float>(4.0 * std::abs(t - 0.5) - 1.0);
            break;
        case Wave::Noise:
            v = rng_.Bipolar();
            break;
        case Wave::Pink:
            v = pink_.Next();
            break;
    }
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return v;
}

// ---- envelopes ------------------------------------------------------------------------------

namespace {
// A zero attack or decay fails its comparison and is skipped, so neither is ever divided by. With
// attack 0.004, decay 0.12 and sustain 0.6, the level at 0.064 s is halfway through the decay:
// 0.8.
float HeldLevel(const Adsr& e, float t) {
    if (t < e.attack) return t / e.attack;
    const float d = t - std::max(e.attack, 0.f);
    if (d < e.decay) return 1.f - (1.f - e.sustain) * (d / e.decay);
    return e.sustain;
}
}  // namespace

float Adsr::At(float t, float held) const {
    if (t < 0.f) return 0.f;
    if (t < held) return HeldLevel(*this, t);
    if (release <= 0.f) return 0.f;
    const float u = (t - held) / release;
    if (u >= 1.f) return 0.f;
    const float k = 1.f - u;
    // The release starts from the level reached at note-off, even in mid-attack, so there is no
    // jump. Squaring makes it drop fast and then ease out: halfway through, a quarter of that
    // level is left.
    return HeldLevel(*this, held) * k * k;
}

float ExpDecay(float t, float tau) { return tau > 0.f ? std::exp(-t / tau) : 0.f; }

float PitchSweep::At(float t) const {
    if (t <= 0.f) return from;
    if (t >= time || time <= 0.f) return to;
    // Equal times give equal pitch ratios: from 160 to 45 Hz the halfway point is about 85 Hz, not
    // 102.5. Both ends must be above zero.
    return from * std::pow(to / from, t / time);
}

float MidiToHz(float note) { return 440.f * std::exp2((note - 69.f) / 12.f); }

// ---- filters --------------------------------------------------------------------------------

OnePole::OnePole(Mode mode, float cutoffHz, float sampleRate) : mode_(mode) { SetCutoff(cutoffHz, sampleRate); }

void OnePole::SetCutoff(float cutoffHz, float sampleRate) {
    // The share of the remaining distance covered per sample, between 0 and 1. A 4000 Hz cutoff at
    // a 44100 Hz rate gives about 0.43. The running value is kept, so the cutoff can move in
    // mid-sound.
    a_ = 1.f - std::exp(-kTwoPi * std::max(cutoffHz, 1.f) / sampleRate);
}

float OnePole::Process(float x) {
    z_ += a_ * (x - z_);
    // The high-pass is whatever the low-pass leaves behind, so both modes share one state update.
    return mode_ == Mode::LowPass ? z_ : x - z_;
}

Biquad::Biquad(Type type, float freqHz, float q, float sampleRate) { Set(type, freqHz, q, sampleRate); }

void Biquad::Set(Type type, float freqHz, float q, float sampleRate) {
    // Keeps the corner below half the sample rate, where the formulas stop working. Envelope
    // sweeps in RenderNote can ask for more and are held here.
    const float f = std::clamp(freqHz, 10.f, sampleRate * 0.45f);
    const float w = kTwoPi * f / sampleRate;
    const float cw = std::cos(w);
    const float alpha = std::sin(w) / (2.f * std::max(q, 0.05f));
    float b0 = 0.f, b1 = 0.f, b2 = 0.f;
    switch (type) {
        case Type::LowPass:
            b0 = (1.f - cw) * 0.5f;
            b1 = 1.f - cw;
            b2 = b0;
            break;
        case Type::HighPass:
            b0 = (1.f + cw) * 0.5f;
            b1 = -(1.f + cw);
            b2 = b0;
            break;
        case Type::BandPass:  // 0 dB peak gain
            b0 = alpha;
            b1 = 0.f;
            b2 = -alpha;
            break;
    }
    // Dividing everything by a0 here spares Process a division per sample. Alpha is positive after
    // the clamps above, so a0 is above 1.
    const float a0 = 1.f + alpha;
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = -2.f * cw / a0;
    a2_ = (1.f - alpha) / a0;
}

float Biquad::Process(float x) {
    const float y = b0_ * x + z1_;
    // z1_ needs the previous z2_, so it has to be updated first.
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return y;
}

// ---- buffers --------------------------------------------------------------------------------

void MixInto(Buffer& dst, std::span<const float> src, std::size_t offset, float gain) {
    // Growing may move the storage, so it comes before the pointer is taken. src must not view dst
    // itself.
    if (dst.size() < offset + src.size()) dst.resize(offset + src.size(), 0.f);
    float* out = dst.data() + offset;
    for (std::size_t i = 0; i < src.size(); ++i) out[i] += src[i] * gain;
}

void MixIntoWrapped(Buffer& dst, std::span<const float> src, std::size_t offset, float gain) {
    const std::size_t n = dst.size();
    if (n == 0) return;
    std::size_t pos = offset % n;
    std::size_t done = 0;
    while (done < src.size()) {
        // Copies in straight runs up to the end of the loop. With 10 samples, offset 8 and a
        // source of 5, it adds 2 at the end and 3 at the start; a source longer than the loop goes
        // round again.
        const std::size_t run = std::min(src.size() - done, n - pos);
        float* out = dst.data() + pos;
        const float* in = src.data() + done;
        for (std::size_t i = 0; i < run; ++i) out[i] += in[i] * gain;
        done += run;
        pos = 0;
    }
}

float SoftClip(float x) { return std::tanh(x); }

void SoftClip(Buffer& buffer, float drive) {
    if (drive <= 0.f) return;
    // Scales the curve so that ±1 still maps to ±1. With drive 1.3 an input of 0.5 becomes about
    // 0.66, so quiet parts gain most; input beyond ±1 can come out slightly above 1.
    const float norm = 1.f / std::tanh(drive);
    for (float& s : buffer) s = std::tanh(s * drive) * norm;
}

float Peak(std::span<const float> buffer) {
    float peak = 0.f;
    for (float s : buffer) peak = std::max(peak, std::abs(s));
    return peak;
}

void Normalise(Buffer& buffer, float peak) {
    const float current = Peak(buffer);
    // Silence has no level to scale from, and an infinite peak would give a gain of zero; such
    // buffers are left as they are.
    if (current <= 1e-9f || !std::isfinite(current)) return;
    const float g = peak / current;
    for (float& s : buffer) s *= g;
}

void FadeEdges(Buffer& buffer, std::size_t fadeInSamples, std::size_t fadeOutSamples) {
    const std::size_t n = buffer.size();
    // Fades longer than the buffer are cut to its length. Where the two ramps overlap, both gains
    // apply.
    fadeInSamples = std::min(fadeInSamples, n);
    fadeOutSamples = std::min(fadeOutSamples, n);
    for (std::size_t i = 0; i < fadeInSamples; ++i)
        buffer[i] *= 0.5f - 0.5f * std::cos(kPi * static_cast<float>(i) / static_cast<float>(fadeInSamples));
    for (std::size_t j = 0; j < fadeOutSamples; ++j)
        buffer[n - 1 - j] *= 0.5f - 0.5f * std::cos(kPi * static_cast<float>(j) / static_cast<float>(fadeOutSamples));
}

void CrossfadeLoop(Buffer& buffer, std::size_t loopLength, bool equalPower) {
    if (buffer.size() <= loopLength) {
        buffer.resize(loopLength, 0.f);
        return;
    }
    // A tail longer than the loop is used only up to the loop length. At i = 0 the result is
    // purely the first tail sample, the natural successor of the loop's last one. For a loop of
    // 1000 and a buffer of 1200, i = 50 mixes a linear 0.25 of the start with 0.75 of the tail.
    const std::size_t fade = std::min(buffer.size() - loopLength, loopLength);
    for (std::size_t i = 0; i < fade; ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(fade);
        const float gIn = equalPower ? std::sin(w * kPi * 0.5f) : w;
        const float gOut = equalPower ? std::cos(w * kPi * 0.5f) : 1.f - w;
        buffer[i] = buffer[i] * gIn + buffer[loopLength + i] * gOut;
    }
    buffer.resize(loopLength);
}

std::vector<int16_t> ToPcm16(std::span<const float> buffer) {
    std::vector<int16_t> pcm(buffer.size());
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        float s = buffer[i];
        // Must come before the clamp, which lets NaN through to a rounding call that has no
        // defined result for it.
        if (std::isnan(s)) s = 0.f;
        s = std::clamp(s, -1.f, 1.f);
        // Scaling by 32767 keeps both signs symmetric: -1 becomes -32767.
        pcm[i] = static_cast<int16_t>(std::lround(s * 32767.f));
    }
    return pcm;
}

// ---- instruments ----------------------------------------------------------------------------

namespace {
Biquad::Type ToBiquad(FilterType t) {
    switch (t) {
        case FilterType::HighPass:
            return Biquad::Type::HighPass;
        case FilterType::BandPass:
            return Biquad::Type::BandPass;
        default:
            return Biquad::Type::LowPass;
    }
}
}  // namespace

Buffer RenderNote(const Instrument& ins, float hz, float heldSeconds, float sampleRate, uint64_t seed) {
    const float held = std::max(heldSeconds, 0.f);
    // One sample beyond the envelope's length, so the note ends on its zero level.
    const auto n = static_cast<std::size_t>(std::ceil(ins.env.Length(held) * sampleRate)) + 1;
    Buffer out(n, 0.f);
    Oscillator a(ins.wave, ins.pulseWidth, seed);
    Oscillator b(ins.wave, ins.pulseWidth, seed + 1);
    // Starts the second oscillator away from the first, so a detuned pair doesn't begin in step.
    b.SetPhase(0.37);
    const bool second = ins.detuneCents != 0.f;
    const float detune = std::exp2(ins.detuneCents / 1200.f);
    const bool filtered = ins.filter.type != FilterType::None;
    const Biquad::Type ft = ToBiquad(ins.filter.type);
    Biquad filter(ft, ins.filter.cutoff, ins.filter.q, sampleRate);
    const float vibDepth = ins.vibratoCents * 0.000577623f;  // ln 2 / 1200: cents to a ratio near 1
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / sampleRate;
        const float e = ins.env.At(t, held);
        float f = hz;
        if (ins.vibratoHz > 0.f) f *= 1.f + vibDepth * SinCycle(static_cast<double>(ins.vibratoHz) * t);
        float s = a.Next(f, sampleRate);
        if (second) s = 0.5f * (s + b.Next(f * detune, sampleRate));
        if (filtered) {
            // Coefficients every 32 samples: smooth enough, and far cheaper than every sample.
            if (ins.filter.envAmount != 0.f && (i & 31u) == 0)
                filter.Set(ft, ins.filter.cutoff * (1.f + ins.filter.envAmount * e), ins.filter.q, sampleRate);
            s = filter.Process(s);
        }
        // The envelope comes after the filter, so any ringing of the filter is closed off along
        // with the note.
        out[i] = s * e * ins.volume;
    }
    return out;
}

// ---- drums ----------------------------------------------------------------------------------

Buffer Kick(float sampleRate, const KickParams& p) {
    const auto n = static_cast<std::size_t>(p.length * sampleRate);
    Buffer out(n, 0.f);
    const PitchSweep sweep{p.startHz, p.endHz, p.sweepTime};
    Oscillator body(Wave::Sine);
    Rng rng(0xC1C4);
    OnePole clickTone(OnePole::Mode::LowPass, 4000.f, sampleRate);
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / sampleRate;
        const float s = body.Next(sweep.At(t), sampleRate) * ExpDecay(t, p.decay);
        const float click = clickTone.Process(rng.Bipolar()) * p.click * ExpDecay(t, 0.004f);
        out[i] = s + click;
    }
    // With the default decay the body is still at about 13% when the buffer ends, so the last
    // sixth is faded out. The fade-in is only 8 samples, to leave the click audible.
    FadeEdges(out, 8, n / 6);
    return out;
}

Buffer Snare(float sampleRate, float toneHz, float decay, uint64_t seed) {
    // Six time constants, by which point the noise has fallen to about 0.25%.
    const auto n = static_cast<std::size_t>(decay * 6.f * sampleRate);
    Buffer out(n, 0.f);
    const PitchSweep sweep{toneHz * 1.3f, toneHz, 0.03f};
    Oscillator tone(Wave::Triangle);
    Rng rng(seed);
    Biquad hp(Biquad::Type::HighPass, 1000.f, 0.7f, sampleRate);
    Biquad body(Biquad::Type::BandPass, 3500.f, 0.6f, sampleRate);
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / sampleRate;
        const float noise = rng.Bipolar();
        const float rattle = (hp.Process(noise) * 0.6f + body.Process(noise) * 0.8f) * ExpDecay(t, decay);
        const float head = tone.Next(sweep.At(t), sampleRate) * 0.55f * ExpDecay(t, 0.05f);
        out[i] = rattle + head;
    }
    FadeEdges(out, 16, n / 5);
    return out;
}

Buffer HiHat(float sampleRate, bool open, float brightness, uint64_t seed) {
    const float decay = open ? 0.16f : 0.028f;
    const auto n = static_cast<std::size_t>(decay * 6.f * sampleRate);
    Buffer out(n, 0.f);
    // The classic metallic cluster: six square waves at unrelated pitches, plus a little noise.
    static constexpr float kMetal[] = {205.3f, 304.4f, 369.6f, 522.7f, 540.0f, 800.0f};
    std::vector<Oscillator> metal;
    for (std::size_t k = 0; k < std::size(kMetal); ++k) metal.emplace_back(Wave::Square, 0.5f, seed + k);
    Rng rng(seed);
    const float b = std::clamp(brightness, 0.f, 1.f);
    Biquad hp(Biquad::Type::HighPass, 6000.f + 2000.f * b, 0.7f, sampleRate);
    Biquad band(Biquad::Type::BandPass, 9000.f + 2000.f * b, 0.8f, sampleRate);
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / sampleRate;
        float m = 0.f;
        // The base pitches are raised to roughly 431 to 1680 Hz; it is mostly their upper
        // harmonics that pass the two filters.
        for (std::size_t k = 0; k < metal.size(); ++k) m += metal[k].Next(kMetal[k] * 2.1f, sampleRate);
        const float raw = m * (1.f / 6.f) * 0.6f + rng.Bipolar() * 0.5f;
        out[i] = (hp.Process(band.Process(raw)) * 1.6f) * ExpDecay(t, decay);
    }
    FadeEdges(out, 4, n / 4);
    return out;
}

// ---- sequencer ------------------------------------------------------------------------------

Sequencer::Sequencer(int sampleRate, double bpm, int stepsPerBeat, int beatsPerBar)
    : sampleRate_(std::max(sampleRate, 1)),
      stepsPerBeat_(std::max(stepsPerBeat, 1)),
      beatsPerBar_(std::max(beatsPerBar, 1)) {
    const double stepSeconds = 60.0 / (std::max(bpm, 1.0) * stepsPerBeat_);
    // At 44100 Hz, 116 bpm with 4 steps per beat asks for 5702.59 samples and gets 5703, which
    // Bpm() reports as about 115.99. The minimum of one sample keeps the loop length above zero.
    samplesPerStep_ = std::max<std::size_t>(1, static_cast<std::size_t>(std::llround(stepSeconds * sampleRate_)));
}

double Sequencer::Bpm() const { return 60.0 * sampleRate_ / (static_cast<double>(samplesPerStep_) * stepsPerBeat_); }

void Sequencer::AddTrack(const Instrument& instrument, std::vector<int> pattern, float gain, int transpose,
                         int delaySteps, float feedback) {
    // Feedback stays below 1 so that each echo is weaker than the one before.
    tracks_.push_back({instrument, std::move(pattern), gain, transpose, delaySteps, std::clamp(feedback, 0.f, 0.95f)});
}

void Sequencer::AddHits(Buffer hit, std::vector<float> velocities, float gain) {
    hits_.push_back({std::move(hit), std::move(velocities), gain});
}

Buffer Sequencer::RenderLoop(int bars) const {
    const std::size_t totalSteps = static_cast<std::size_t>(std::max(bars, 1)) * StepsPerBar();
    const std::size_t length = totalSteps * samplesPerStep_;
    const float rate = static_cast<float>(sampleRate_);
    const float stepSeconds = static_cast<float>(samplesPerStep_) / rate;
    Buffer master(length, 0.f);

    for (const Track& track : tracks_) {
        if (track.pattern.empty()) continue;
        const bool echo = track.feedback > 0.f && track.delaySteps > 0;
        Buffer dry;
        // An echoing track gets its own buffer, so the delay doesn't repeat the other tracks.
        if (echo) dry.assign(length, 0.f);
        Buffer& target = echo ? dry : master;
        // Melodies repeat the same notes a lot; each (note, length) is rendered once.
        std::map<std::pair<int, std::size_t>, Buffer> cache;
        const std::size_t size = track.pattern.size();
        for (std::size_t s = 0; s < totalSteps; ++s) {
            const int note = track.pattern[s % size];
            // Rests and ties are both negative. A tie has already been counted by the note before
            // it, so a tie with no note ahead of it is silent.
            if (note < 0) continue;
            // Counts the note's own step plus the ties after it: note, tie, tie, rest gives 3.
            // Counting stops at the end of the loop; only the release tail is carried over the
            // seam.
            std::size_t steps = 1;
            while (s + steps < totalSteps && track.pattern[(s + steps) % size] == kTie) ++steps;
            const int pitch = note + track.transpose;
            auto [it, fresh] = cache.try_emplace({pitch, steps});
            if (fresh) {
                // Three steps of 6125 samples at 44100 Hz with a gate of 0.8 are held for 0.333 s
                // out of 0.417 s.
                const float held = static_cast<float>(steps) * stepSeconds * track.instrument.gate;
                it->second = RenderNote(track.instrument, MidiToHz(static_cast<float>(pitch)), held, rate,
                                        static_cast<uint64_t>(pitch) * 31u + steps);
            }
            MixIntoWrapped(target, it->second, s * samplesPerStep_, track.gain);
        }
        if (echo) {
            // Circular feedback delay: two laps around the loop settle the echoes that cross the seam.
            const std::size_t d = (static_cast<std::size_t>(track.delaySteps) * samplesPerStep_) % length;
            Buffer wet = dry;
            // A delay of a whole number of loops would make each sample feed on itself, so the
            // track is then mixed without echo.
            if (d > 0) {
                // Works in place and upwards, so each sample reads one that already holds its
                // echoes; with feedback 0.3 the repeats come at 0.3, 0.09 and so on.
                for (int lap = 0; lap < 2; ++lap)
                    for (std::size_t i = 0; i < length; ++i)
                        wet[i] = dry[i] + track.feedback * wet[(i + length - d) % length];
            }
            MixInto(master, wet, 0, 1.f);
        }
    }

    for (const Hits& h : hits_) {
        if (h.velocities.empty()) continue;
        for (std::size_t s = 0; s < totalSteps; ++s) {
            // Each pattern repeats at its own length, so a one-bar figure can run under a longer
            // one.
            const float v = h.velocities[s % h.velocities.size()];
            if (v > 0.f) MixIntoWrapped(master, h.hit, s * samplesPerStep_, v * h.gain);
        }
    }
    return master;
}

}  // namespace synth
