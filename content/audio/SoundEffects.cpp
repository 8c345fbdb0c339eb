// The game's sound effects and the drift loop, synthesized.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

#include "content/audio/SoundKit.h"

using namespace synth;

namespace soundkit {

namespace {

// ---- effect helpers -------------------------------------------------------------------------

struct Tone {
    Wave wave = Wave::Sine;
    // With sweep at 0 the tone sits at `to` from its first sample and `from` is ignored. A glide
    // multiplies by a ratio, so both ends must be above zero.
    float from = 440.f, to = 440.f, sweep = 0.f;  // Hz, exponential glide
    // After tau seconds of decay the level is about 37% of its peak. AddTone stops at 1e-4, which
    // takes roughly 9.2 tau: 0.92 s for the default 0.1.
    float attack = 0.002f, tau = 0.1f;            // seconds: linear rise, then exponential decay
    float gain = 1.f;
    float pulseWidth = 0.5f;
    float lowPass = 0.f;  // one-pole cutoff in Hz; 0 = none
};

// A decaying (optionally gliding) tone starting at `start` seconds; stops at the buffer's end.
void AddTone(Buffer& b, float start, const Tone& tone) {
    Oscillator osc(tone.wave, tone.pulseWidth);
    // The 20000 Hz value only gives the filter something to be built with when lowPass is 0; the
    // loop then bypasses it.
    OnePole lp(OnePole::Mode::LowPass, tone.lowPass > 0.f ? tone.lowPass : 20000.f, kRate);
    // Decay and glide as per-sample ratios: the same curves as ExpDecay / PitchSweep, without
    // an exp and a pow for every sample.
    const float decayStep = std::exp(-1.f / (tone.tau * kRate));
    // Counted from the start of the buffer, like i below, so it includes `start`.
    const std::size_t sweepEnd = Samples(start + tone.sweep);
    // Multiplying by this once per sample covers the whole ratio in `sweep` seconds. For 1500 to
    // 950 Hz over 0.03 s at 44100 Hz, it is the 1323rd root of 950/1500.
    const float glideStep = tone.sweep > 0.f ? std::pow(tone.to / tone.from, 1.f / (tone.sweep * kRate)) : 1.f;
    // At least one sample, because the envelope divides by it. An attack of 0 therefore still
    // gives a first sample of zero and full level at the next.
    const std::size_t attackLen = std::max<std::size_t>(1, Samples(tone.attack));
    float hz = tone.sweep > 0.f ? tone.from : tone.to;
    float decay = 1.f;
    std::size_t k = 0;
    // The tone is added to what the buffer already holds, so layers can overlap in any order. A
    // start past the end writes nothing.
    for (std::size_t i = Samples(start); i < b.size(); ++i, ++k) {
        const float env = (k < attackLen ? static_cast<float>(k) / static_cast<float>(attackLen) : 1.f) * decay;
        // About 80 dB below the peak, so the rest of the buffer is not worth computing. decay
        // stays at 1 during the attack, so a slow rise cannot trigger this.
        if (decay < 1e-4f) break;
        float s = osc.Next(hz, kRate);
        if (tone.lowPass > 0.f) s = lp.Process(s);
        b[i] += s * env * tone.gain;
        if (k >= attackLen) decay *= decayStep;  // ramp up first, then die away
        // Once the sweep is over the pitch is set to `to` exactly, which drops the rounding error
        // built up by the repeated multiplication.
        hz = i < sweepEnd ? hz * glideStep : tone.to;
    }
}

struct Noise {
    Biquad::Type type = Biquad::Type::BandPass;
    // Here a sweep of 0 leaves the filter at `from` and ignores `to`, the reverse of Tone. The
    // steady bursts below give both the same value.
    float from = 1000.f, to = 1000.f, sweep = 0.f;  // filter frequency glide
    float q = 1.f;
    float attack = 0.001f, tau = 0.05f;
    float gain = 1.f;
    bool pink = false;
};

void AddNoise(Buffer& b, float start, const Noise& n, uint64_t seed) {
    // The caller's fixed seed makes a burst repeatable from run to run. Layers in one buffer take
    // different seeds so that they do not add up the same noise.
    Oscillator src(n.pink ? Wave::Pink : Wave::Noise, 0.5f, seed);
    Biquad filter(n.type, n.from, n.q, kRate);
    const PitchSweep sweep{n.from, n.to, n.sweep};
    const float decayStep = std::exp(-1.f / (n.tau * kRate));
    const std::size_t attackLen = std::max<std::size_t>(1, Samples(n.attack));
    float decay = 1.f;
    std::size_t k = 0;
    for (std::size_t i = Samples(start); i < b.size(); ++i, ++k) {
        const float env = (k < attackLen ? static_cast<float>(k) / static_cast<float>(attackLen) : 1.f) * decay;
        if (decay < 1e-4f) break;
        // Working out filter coefficients is costly, so a gliding filter is retuned every 16
        // samples, about 0.36 ms at 44100 Hz. k counts from the burst's own start, so the glide
        // begins with the burst and not with the buffer.
        if (n.sweep > 0.f && (k & 15u) == 0) filter.Set(n.type, sweep.At(static_cast<float>(k) / kRate), n.q, kRate);
        b[i] += filter.Process(src.Next(0.f, kRate)) * env * n.gain;
        if (k >= attackLen) decay *= decayStep;  // ramp up first, then die away
    }
}

void AddNote(Buffer& b, float start, const Instrument& ins, float midi, float held, float gain = 1.f) {
    // The seed comes from the pitch, so a repeated note renders the same way: MIDI 84 gives 84 * 7
    // + 3 = 591.
    const Buffer note = RenderNote(ins, MidiToHz(midi), held, kRate, static_cast<uint64_t>(midi * 7.f) + 3u);
    const std::size_t at = Samples(start);
    // Must come before the subtraction below, which is unsigned and would wrap to a huge length
    // for a note starting past the end.
    if (at >= b.size()) return;
    // A release tail longer than the remaining buffer is cut off here; the fade-out in OneShot
    // hides the cut.
    const std::size_t n = std::min(note.size(), b.size() - at);
    MixInto(b, std::span<const float>(note.data(), n), at, gain);
}

}  // namespace

// Turns a raw effect buffer into a clip. Because every effect is brought to the same peak here,
// the gains inside a builder set only the balance between its layers, not how loud the clip is.
// The peak is taken after the fades, so a spike that a fade has removed does not hold the level
// down.
AudioClipPtr OneShot(std::string_view name, Buffer b, float fadeOutSeconds) {
    FadeEdges(b, Samples(0.002f), Samples(fadeOutSeconds));
    Normalise(b, kPeak);
    return std::make_shared<AudioClip>(std::string(name), SoundBank::kSampleRate, 1, ToPcm16(b));
}

// ---- effects --------------------------------------------------------------------------------

Buffer ButtonPress() {
    Buffer b(Samples(0.12f), 0.f);
    AddTone(b, 0.f, {.from = 1500.f, .to = 950.f, .sweep = 0.03f, .tau = 0.03f});
    // Exactly twice the sine's frequency at both ends of an equally long glide, so it stays an
    // octave above it all the way and reads as one brighter click.
    AddTone(b, 0.f, {.wave = Wave::Square, .from = 3000.f, .to = 1900.f, .sweep = 0.03f, .tau = 0.012f, .gain = 0.15f});
    AddNoise(b, 0.f,
             {.type = Biquad::Type::HighPass, .from = 4000.f, .to = 4000.f, .q = 0.7f, .tau = 0.003f, .gain = 0.3f},
             101);
    return b;
}

Buffer ScoreTick() {
    Buffer b(Samples(0.1f), 0.f);
    AddTone(b, 0.f, {.from = 2350.f, .to = 2350.f, .attack = 0.001f, .tau = 0.02f});
    // Close to a fifth above the first tone (3520 / 2350 is about 1.5) and shorter, so the tick
    // loses its brightness first.
    AddTone(b, 0.f, {.from = 3520.f, .to = 3520.f, .attack = 0.001f, .tau = 0.012f, .gain = 0.4f});
    return b;
}

Buffer UpgradeBar() {
    Buffer b(Samples(0.15f), 0.f);
    // Rises by a fifth, 660 to 990 Hz. The sine after it runs an octave higher over the same 0.04
    // s, so the two stay in tune while they glide.
    AddTone(b, 0.f,
            {.wave = Wave::Square,
             .from = 660.f,
             .to = 990.f,
             .sweep = 0.04f,
             .tau = 0.05f,
             .pulseWidth = 0.25f,
             .lowPass = 5000.f});
    AddTone(b, 0.f, {.from = 1320.f, .to = 1980.f, .sweep = 0.04f, .tau = 0.03f, .gain = 0.3f});
    return b;
}

Buffer ConeHit() {
    Buffer b(Samples(0.3f), 0.f);
    // The layers die in order of brightness: noise at 12 ms, triangle at 30 ms, and this low knock
    // at 70 ms, which leaves a hollow body after the impact.
    AddTone(b, 0.f, {.from = 420.f, .to = 250.f, .sweep = 0.05f, .tau = 0.07f});
    AddTone(b, 0.f, {.wave = Wave::Triangle, .from = 1130.f, .to = 900.f, .sweep = 0.04f, .tau = 0.03f, .gain = 0.35f});
    AddNoise(b, 0.f, {.from = 1600.f, .to = 1600.f, .q = 1.5f, .tau = 0.012f, .gain = 0.8f}, 201);
    return b;
}

Buffer BarrelBlast() {
    Buffer b(Samples(1.3f), 0.f);
    // The closing filter makes the blast grow duller as it fades: bright debris at 3500 Hz first,
    // only a rumble near 180 Hz by 0.9 s.
    AddNoise(b, 0.f,
             {.type = Biquad::Type::LowPass,
              .from = 3500.f,
              .to = 180.f,
              .sweep = 0.9f,
              .q = 0.8f,
              .attack = 0.003f,
              .tau = 0.35f,
              .gain = 1.2f},
             301);
    AddTone(b, 0.f, {.from = 95.f, .to = 32.f, .sweep = 0.35f, .attack = 0.003f, .tau = 0.25f});
    // Crackle: sparse bright bursts over the first half second.
    Rng rng(302);
    // Each pass draws time, pitch and decay from one generator in that order, so adding or moving
    // a draw changes all the crackle after it. Later bursts are quieter: the gain is 0.5 at time 0
    // and close to 0.25 near 0.5 s.
    for (int k = 0; k < 40; ++k) {
        const float at = rng.Uniform() * 0.5f;
        const float f = 1500.f + rng.Uniform() * 3000.f;
        AddNoise(b, at,
                 {.from = f, .to = f, .q = 2.f, .tau = 0.003f + rng.Uniform() * 0.004f, .gain = 0.5f * (1.f - at)},
                 400 + k);
    }
    // Applied after all layers are in, so blast, thump and crackle saturate together. The curve is
    // not linear, so the gains above also decide how much distortion is heard, which the later
    // normalising cannot undo.
    SoftClip(b, 1.8f);
    return b;
}

Buffer BarricadeSmash() {
    Buffer b(Samples(0.7f), 0.f);
    // Parallel tables, one column per splinter: start, filter frequency, decay and gain. The loop
    // below counts to 5 by hand, so a new column needs a new bound as well.
    static constexpr float kAt[] = {0.f, 0.03f, 0.07f, 0.12f, 0.2f};
    static constexpr float kHz[] = {1200.f, 2000.f, 900.f, 1500.f, 700.f};
    static constexpr float kTau[] = {0.03f, 0.025f, 0.03f, 0.02f, 0.04f};
    static constexpr float kGain[] = {1.f, 0.7f, 0.6f, 0.45f, 0.35f};
    for (int k = 0; k < 5; ++k)
        AddNoise(b, kAt[k], {.from = kHz[k], .to = kHz[k], .q = 2.f, .tau = kTau[k], .gain = kGain[k]}, 500 + k);
    AddTone(b, 0.f, {.from = 150.f, .to = 70.f, .sweep = 0.06f, .tau = 0.08f, .gain = 0.9f});
    AddTone(b, 0.f, {.from = 330.f, .to = 330.f, .tau = 0.05f, .gain = 0.35f});
    AddTone(b, 0.f, {.from = 525.f, .to = 525.f, .tau = 0.035f, .gain = 0.25f});
    // Starts with the second splinter at 0.03 s, so the wood seems to give way in stages.
    AddTone(b, 0.03f, {.wave = Wave::Triangle, .from = 610.f, .to = 610.f, .tau = 0.03f, .gain = 0.2f});
    return b;
}

// Struck sheet metal: inharmonic partials over a low boom and a burst of grit.
namespace {
void AddMetalCrash(Buffer& b, float gain) {
    // Each row is frequency in Hz, decay in seconds and gain. The ratios are not whole numbers
    // (229 / 142 is about 1.61), which is what makes the sum clang instead of sounding like a
    // note; higher partials are weaker and die sooner, as in real metal.
    static constexpr float kPartials[][3] = {{142.f, 0.5f, 0.9f},  {229.f, 0.45f, 0.7f}, {367.f, 0.35f, 0.6f},
                                             {517.f, 0.3f, 0.5f},  {753.f, 0.22f, 0.4f}, {1093.f, 0.16f, 0.3f},
                                             {1571.f, 0.1f, 0.25f}};
    // Each partial sags by 2% over 0.4 s. At gain 1 the first row goes from 142 to about 139 Hz at
    // a level of 0.9 * 0.5 = 0.45.
    for (const auto& p : kPartials)
        AddTone(b, 0.f, {.from = p[0], .to = p[0] * 0.98f, .sweep = 0.4f, .tau = p[1], .gain = p[2] * gain * 0.5f});
    AddTone(b, 0.f, {.from = 70.f, .to = 45.f, .sweep = 0.2f, .attack = 0.003f, .tau = 0.22f, .gain = gain});
    AddNoise(b, 0.f,
             {.type = Biquad::Type::LowPass,
              .from = 2500.f,
              .to = 600.f,
              .sweep = 0.4f,
              .q = 0.9f,
              .tau = 0.12f,
              .gain = 0.9f * gain},
             601);
}
}  // namespace

Buffer ContainerCrash() {
    Buffer b(Samples(1.2f), 0.f);
    AddMetalCrash(b, 1.f);
    // The soft clip thickens the crash, so the gain passed to AddMetalCrash matters for tone here
    // and not just for balance.
    SoftClip(b, 1.5f);
    return b;
}

Buffer PlayerDead() {
    Buffer b(Samples(1.5f), 0.f);
    AddMetalCrash(b, 0.8f);
    // A falling "wah" under the crash: the run is over.
    const Adsr wah{.attack = 0.05f, .decay = 0.3f, .sustain = 0.6f, .release = 0.3f};
    Oscillator a(Wave::Saw), c(Wave::Saw, 0.5f, 2);
    Biquad lp(Biquad::Type::LowPass, 1500.f, 1.f, kRate);
    // Two octaves down, G4 to G2, in 1.1 s.
    const PitchSweep fall{392.f, 98.f, 1.1f};
    for (std::size_t i = Samples(0.08f); i < b.size(); ++i) {
        // Time runs from the start of the wah, 0.08 s into the clip, so the envelope and the pitch
        // fall begin together just after the impact.
        const float t = static_cast<float>(i) / kRate - 0.08f;
        const float env = wah.At(t, 1.0f) * 0.6f;
        const float f = fall.At(t);
        // The cutoff follows the pitch, from 400 + 392 * 3 = 1576 Hz down to 694 Hz, so the tone
        // darkens as it falls. It is refreshed every 32 samples to save work.
        if ((i & 31u) == 0) lp.Set(Biquad::Type::LowPass, 400.f + f * 3.f, 1.2f, kRate);
        // The second saw is about 12 cents sharp, so the pair beats slowly and sounds thicker; the
        // 0.5 makes up for adding two of them.
        b[i] += lp.Process(0.5f * (a.Next(f, kRate) + c.Next(f * 1.007f, kRate))) * env;
    }
    SoftClip(b, 1.3f);
    return b;
}

Buffer ReleaseWhoosh() {
    Buffer b(Samples(0.6f), 0.f);
    Oscillator src(Wave::Pink, 0.5f, 701);
    Biquad band(Biquad::Type::BandPass, 350.f, 1.2f, kRate);
    const PitchSweep sweep{350.f, 2800.f, 0.45f};
    const float peakAt = 0.18f;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float x = t / peakAt;
        // With x = 1 at the peak, x * x starts the swell from zero and the exponential takes over
        // later: x = 2 gives 4 * exp(-2), about 0.54. At the end of the buffer roughly a tenth is
        // left, which OneShot fades out.
        const float env = x * x * std::exp(2.f * (1.f - x));  // swells to 1 at peakAt, then dies away
        if ((i & 15u) == 0) band.Set(Biquad::Type::BandPass, sweep.At(t), 1.2f, kRate);
        // Assigns instead of adding, so a layer mixed in before this loop would be lost.
        b[i] = band.Process(src.Next(0.f, kRate)) * env;
    }
    return b;
}

Buffer PerfectChime() {
    Buffer b(Samples(0.9f), 0.f);
    static constexpr float kNotes[] = {1318.5f, 1975.5f, 2637.0f};  // E6 B6 E7
    // Notes enter 70 ms apart and ring over one another. Upper partials decay faster, so each
    // strike is bright and then softens.
    for (int k = 0; k < 3; ++k) {
        const float at = 0.07f * static_cast<float>(k);
        const float f = kNotes[k];
        const float g = k == 2 ? 0.8f : 1.f;
        AddTone(b, at, {.from = f, .to = f, .attack = 0.002f, .tau = 0.35f, .gain = g});
        AddTone(b, at, {.from = f * 2.f, .to = f * 2.f, .attack = 0.002f, .tau = 0.2f, .gain = 0.4f * g});
        // Slightly off the third harmonic on purpose: the small mistuning gives the bell-like
        // shimmer that an exact multiple would lack.
        AddTone(b, at, {.from = f * 3.01f, .to = f * 3.01f, .attack = 0.002f, .tau = 0.1f, .gain = 0.2f * g});
    }
    return b;
}

Buffer ThemeRise() {
    Buffer b(Samples(1.0f), 0.f);
    Oscillator a(Wave::Square, 0.3f), fifth(Wave::Square, 0.3f, 2);
    Biquad lp(Biquad::Type::LowPass, 600.f, 1.4f, kRate);
    const PitchSweep pitch{220.f, 880.f, 0.75f};
    const PitchSweep bright{600.f, 6000.f, 0.75f};
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The two halves meet at 1: the ramp ends at 0.3 + 0.7, and the decay starts from 1 at the
        // same moment. Changing one 0.75 means changing the sweeps, this switch and the two bells
        // below together.
        const float env = t < 0.75f ? 0.3f + 0.7f * (t / 0.75f) : ExpDecay(t - 0.75f, 0.12f);
        const float f = pitch.At(t);
        if ((i & 31u) == 0) lp.Set(Biquad::Type::LowPass, bright.At(t), 1.4f, kRate);
        // The second square is a fifth above the first throughout. This writes over the buffer, so
        // the noise and bells have to be added after the loop.
        b[i] = lp.Process(a.Next(f, kRate) + 0.5f * fifth.Next(f * 1.5f, kRate)) * env * 0.5f;
    }
    // The 0.7 s attack turns the usual burst into a swell that climbs with the pitch and crests
    // just before the bells.
    AddNoise(b, 0.f,
             {.type = Biquad::Type::HighPass,
              .from = 500.f,
              .to = 6000.f,
              .sweep = 0.75f,
              .q = 0.8f,
              .attack = 0.7f,
              .tau = 0.25f,
              .gain = 0.35f,
              .pink = true},
             801);
    // Both bells land on the crest, the first an octave above the sweep's final 880 Hz and the
    // second a fifth above that.
    AddTone(b, 0.75f, {.from = 1760.f, .to = 1760.f, .tau = 0.1f, .gain = 0.35f});
    AddTone(b, 0.75f, {.from = 2637.f, .to = 2637.f, .tau = 0.08f, .gain = 0.25f});
    return b;
}

Buffer PowerCubeCollected() {
    Buffer b(Samples(0.55f), 0.f);
    const Instrument blip{.wave = Wave::Square,
                          .pulseWidth = 0.25f,
                          .env = {.attack = 0.002f, .decay = 0.08f, .sustain = 0.3f, .release = 0.15f},
                          .filter = {.type = FilterType::LowPass, .cutoff = 6000.f},
                          .volume = 0.6f,
                          .vibratoHz = 7.f,
                          .vibratoCents = 12.f};
    static constexpr float kArp[] = {84.f, 88.f, 91.f, 96.f};  // C6 E6 G6 C7
    // Notes start every 50 ms, and the last is held three times as long. It begins at 0.15 s, is
    // held until 0.30 s and has its 0.15 s release done by 0.45 s, inside the 0.55 s buffer.
    for (int k = 0; k < 4; ++k) AddNote(b, 0.05f * static_cast<float>(k), blip, kArp[k], k == 3 ? 0.15f : 0.05f);
    AddTone(b, 0.2f, {.from = 4186.f, .to = 4186.f, .tau = 0.1f, .gain = 0.2f});
    return b;
}

Buffer PowerCubeHit() {
    Buffer b(Samples(0.4f), 0.f);
    AddTone(b, 0.f, {.wave = Wave::Saw, .from = 1800.f, .to = 150.f, .sweep = 0.25f, .tau = 0.12f, .lowPass = 4000.f});
    // Runs an octave below the saw for the whole fall, 900 to 75 Hz against 1800 to 150 Hz, to add
    // weight to the zap.
    AddTone(b, 0.f,
            {.wave = Wave::Square,
             .from = 900.f,
             .to = 75.f,
             .sweep = 0.25f,
             .tau = 0.1f,
             .gain = 0.5f,
             .pulseWidth = 0.2f,
             .lowPass = 3000.f});
    AddNoise(b, 0.f, {.from = 3000.f, .to = 3000.f, .q = 1.2f, .tau = 0.02f, .gain = 0.6f}, 901);
    SoftClip(b, 1.5f);
    return b;
}

Buffer KeyPressed() {
    Buffer b(Samples(0.4f), 0.f);
    AddNoise(b, 0.f,
             {.type = Biquad::Type::HighPass, .from = 3000.f, .to = 3000.f, .q = 0.7f, .tau = 0.004f, .gain = 0.7f},
             1001);
    AddTone(b, 0.f, {.from = 600.f, .to = 400.f, .sweep = 0.02f, .tau = 0.02f, .gain = 0.5f});
    // The click comes first, then two notes a fifth apart at 30 ms and 110 ms, so the press is
    // heard before its confirmation.
    AddTone(b, 0.03f, {.wave = Wave::Triangle, .from = 784.f, .to = 784.f, .tau = 0.08f, .gain = 0.8f});
    AddTone(b, 0.11f, {.wave = Wave::Triangle, .from = 1175.f, .to = 1175.f, .tau = 0.15f, .gain = 0.8f});
    return b;
}

Buffer Splash() {
    Buffer b(Samples(0.8f), 0.f);
    AddNoise(b, 0.f,
             {.type = Biquad::Type::LowPass,
              .from = 5000.f,
              .to = 800.f,
              .sweep = 0.5f,
              .q = 0.7f,
              .attack = 0.008f,
              .tau = 0.18f},
             1101);
    // The pitch rises, unlike the thumps elsewhere, because a closing air bubble in water chirps
    // upwards. The droplets below use the same trick.
    AddTone(b, 0.f, {.from = 250.f, .to = 600.f, .sweep = 0.05f, .attack = 0.003f, .tau = 0.05f, .gain = 0.6f});
    Rng rng(1102);
    // Ten droplets between 0.05 and 0.6 s, each jumping to 1.6 times its pitch in 30 ms with a
    // gain from 0.15 to 0.35. As with the barrel's crackle, the order of the draws fixes the
    // result.
    for (int k = 0; k < 10; ++k) {
        const float at = 0.05f + rng.Uniform() * 0.55f;
        const float f = 500.f + rng.Uniform() * 800.f;
        AddTone(b, at,
                {.from = f,
                 .to = f * 1.6f,
                 .sweep = 0.03f,
                 .attack = 0.002f,
                 .tau = 0.02f,
                 .gain = 0.15f + 0.2f * rng.Uniform()});
    }
    return b;
}

Buffer StageStamp() {
    Buffer b(Samples(0.5f), 0.f);
    // The fast drop from 130 to 48 Hz gives the thud; the steady triangle at 220 Hz keeps it
    // audible on small speakers that lose the low end.
    AddTone(b, 0.f, {.from = 130.f, .to = 48.f, .sweep = 0.08f, .tau = 0.1f});
    AddNoise(b, 0.f,
             {.type = Biquad::Type::LowPass, .from = 2500.f, .to = 2500.f, .q = 0.7f, .tau = 0.02f, .gain = 0.8f},
             1201);
    AddTone(b, 0.f, {.wave = Wave::Triangle, .from = 220.f, .to = 220.f, .tau = 0.08f, .gain = 0.25f});
    SoftClip(b, 1.5f);
    return b;
}

Buffer Wheelie() {
    Buffer b(Samples(0.8f), 0.f);
    Oscillator saw(Wave::Saw), sub(Wave::Sine);
    Biquad lp(Biquad::Type::LowPass, 1200.f, 0.9f, kRate);
    const PitchSweep rev{70.f, 190.f, 0.5f};
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Revs up to 190 Hz in half a second, then eases to 170 Hz over 0.1 s; the min holds it
        // there for the rest of the clip.
        const float f = t < 0.5f ? rev.At(t) : 190.f - 20.f * std::min(1.f, (t - 0.5f) / 0.1f);
        // A 50 ms rise, full level to 0.55 s, then decay. ExpDecay starts from 1 at the switch, so
        // there is no step in level.
        const float env = std::min(1.f, t / 0.05f) * (t < 0.55f ? 1.f : ExpDecay(t - 0.55f, 0.1f));
        b[i] = lp.Process(saw.Next(f, kRate) + 0.6f * sub.Next(f * 0.5f, kRate)) * env * 0.6f;
    }
    AddNoise(b, 0.f, {.from = 2200.f, .to = 2200.f, .q = 1.5f, .attack = 0.01f, .tau = 0.06f, .gain = 0.3f}, 1301);
    return b;
}

Buffer ChallengeComplete() {
    Buffer b(Samples(1.3f), 0.f);
    const Instrument horn{.wave = Wave::Square,
                          .env = {.attack = 0.005f, .decay = 0.1f, .sustain = 0.6f, .release = 0.2f},
                          .filter = {.type = FilterType::LowPass, .cutoff = 4000.f},
                          .volume = 0.5f,
                          .detuneCents = 8.f,
                          .vibratoHz = 5.f,
                          .vibratoCents = 15.f};
    static constexpr float kRun[] = {72.f, 76.f, 79.f};  // C5 E5 G5, then C6 held over the chord
    // Each note is held 0.09 s of its 0.1 s slot, so its release runs under the next one and the
    // run sounds joined.
    for (int k = 0; k < 3; ++k) AddNote(b, 0.1f * static_cast<float>(k), horn, kRun[k], 0.09f);
    AddNote(b, 0.3f, horn, 84.f, 0.6f);
    Instrument pad = horn;
    pad.wave = Wave::Triangle;
    pad.volume = 0.3f;
    // The run's three notes return together as a soft triangle chord under the held C6. Both end
    // their release near 1.1 s, before the 1.3 s buffer does.
    for (float n : kRun) AddNote(b, 0.3f, pad, n, 0.6f);
    return b;
}

Buffer ChallengeFail() {
    Buffer b(Samples(1.25f), 0.f);
    const Instrument trombone{.wave = Wave::Saw,
                              .env = {.attack = 0.02f, .decay = 0.1f, .sustain = 0.8f, .release = 0.15f},
                              .filter = {.type = FilterType::LowPass, .cutoff = 700.f, .q = 1.f, .envAmount = 1.f},
                              .volume = 0.6f,
                              .detuneCents = 10.f};
    static constexpr float kFall[] = {67.f, 66.f, 65.f};  // G4 F#4 F4, then a long wobbling E4
    // Slots of 0.22 s with 0.17 s held leave a small dip between notes, so the fall is heard as
    // separate steps.
    for (int k = 0; k < 3; ++k) AddNote(b, 0.22f * static_cast<float>(k), trombone, kFall[k], 0.17f);
    Instrument last = trombone;
    last.vibratoHz = 6.f;
    last.vibratoCents = 40.f;
    // Held to 1.01 s and released by about 1.16 s, which just fits the 1.25 s buffer. Only this
    // note has vibrato, so it works on a copy of the instrument.
    AddNote(b, 0.66f, last, 64.f, 0.35f);
    return b;
}

// Tyre squeal over engine rumble. Every tone has a whole number of cycles in the loop and is
// taken from a second lap (filters settled), and the hiss is cross-faded over the seam: the loop
// can repeat forever without a click.
AudioClipPtr DriftLoop() {
    // At one second, a frequency in whole Hz completes whole cycles. A new length, or a fractional
    // frequency such as 72.5 Hz, would put a jump at the seam.
    const std::size_t loop = Samples(1.0f);
    const std::size_t fade = Samples(0.15f);
    Buffer tonal(2 * loop, 0.f);
    Oscillator squeal(Wave::Sine), squeal2(Wave::Sine), squeal3(Wave::Sine);
    Oscillator engine(Wave::Saw), sub(Wave::Sine);
    Biquad engineLp(Biquad::Type::LowPass, 600.f, 0.9f, kRate);
    for (std::size_t i = 0; i < tonal.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const float f = 1050.f + 60.f * SinCycle(5.0 * t);  // 5 Hz wobble
        const float am = 0.75f + 0.25f * SinCycle(3.0 * t);
        // The harmonics need their own oscillators because each keeps its own phase. All follow
        // the same wobbling f, so they stay locked together.
        const float sq =
            squeal.Next(f, kRate) + 0.3f * squeal2.Next(2.f * f, kRate) + 0.15f * squeal3.Next(3.f * f, kRate);
        const float rumble = 0.8f + 0.2f * SinCycle(12.0 * t);
        const float eng = engineLp.Process(engine.Next(72.f, kRate) + 0.7f * sub.Next(36.f, kRate)) * rumble;
        tonal[i] = 0.45f * sq * am + 0.4f * eng;
    }
    // One lap to settle the filter, one to keep, and an extra `fade` for the blend. Noise never
    // meets its own start, so it cannot rely on whole cycles as the tones do.
    Buffer hiss(2 * loop + fade, 0.f);
    Rng rng(1401);
    Biquad band(Biquad::Type::BandPass, 2500.f, 1.5f, kRate);
    for (float& s : hiss) s = band.Process(rng.Bipolar()) * 0.9f;
    hiss.erase(hiss.begin(), hiss.begin() + static_cast<std::ptrdiff_t>(loop));
    CrossfadeLoop(hiss, loop, true);
    Buffer out(tonal.begin() + static_cast<std::ptrdiff_t>(loop), tonal.end());
    MixInto(out, hiss, 0, 1.f);
    // Normalised last, once tones and hiss are summed. There is no edge fade as in OneShot, since
    // it would dip the level once per repeat.
    Normalise(out, kPeak);
    return std::make_shared<AudioClip>("drift_continue", SoundBank::kSampleRate, 1, ToPcm16(out));
}

// An engine at a steady throttle: a filtered saw at the firing rate over a half-rate rumble, with a
// breath of intake noise. Every tone has a whole number of cycles in the loop and comes from a
// second lap (filters settled); the noise is cross-faded over the seam, so the loop repeats
// without a click at any pitch the car gives it.
AudioClipPtr EngineLoop() {
    const std::size_t loop = Samples(1.0f);
    const std::size_t fade = Samples(0.12f);
    // The saw runs at this rate, the pulse and the sub at half of it, 45 Hz.
    constexpr float kFiring = 90.f;  // Hz at pitch 1
    Buffer tonal(2 * loop, 0.f);
    Oscillator saw(Wave::Saw), pulse(Wave::Square, 0.3f, 3), sub(Wave::Sine);
    Biquad body(Biquad::Type::LowPass, 900.f, 1.1f, kRate);
    OnePole warm(OnePole::Mode::LowPass, 2500.f, kRate);
    for (std::size_t i = 0; i < tonal.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const float throb = 0.85f + 0.15f * SinCycle(kFiring * 0.25 * t);  // uneven cylinders
        const float wobble = 0.92f + 0.08f * SinCycle(4.0 * t);
        const float s = saw.Next(kFiring, kRate) + 0.5f * pulse.Next(kFiring * 0.5f, kRate);
        // Only the saw and pulse pass through the two filters; the sub is added afterwards and
        // keeps its full level. throb and wobble then scale the whole sum, so the layers pulse as
        // one engine.
        tonal[i] = (warm.Process(body.Process(s)) * 0.7f + 0.45f * sub.Next(kFiring * 0.5f, kRate)) * throb * wobble;
    }
    Buffer noise(2 * loop + fade, 0.f);
    Rng rng(1501);
    Biquad band(Biquad::Type::BandPass, 1800.f, 0.9f, kRate);
    // The band-passed noise is kept low at 0.12 so that it reads as breath behind the tones; the
    // drift hiss uses 0.9.
    for (float& x : noise) x = band.Process(rng.Bipolar()) * 0.12f;
    // Drops the lap in which the filter was still settling, and leaves one loop plus the `fade`
    // samples that the cross-fade needs.
    noise.erase(noise.begin(), noise.begin() + static_cast<std::ptrdiff_t>(loop));
    CrossfadeLoop(noise, loop, true);
    Buffer out(tonal.begin() + static_cast<std::ptrdiff_t>(loop), tonal.end());
    MixInto(out, noise, 0, 1.f);
    Normalise(out, kPeak);
    return std::make_shared<AudioClip>("engine_loop", SoundBank::kSampleRate, 1, ToPcm16(out));
}

}  // namespace soundkit
