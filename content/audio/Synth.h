#pragma once
// A small offline synthesizer: every sound of the game is rendered from these blocks at start-up.
// Everything works on float buffers in -1..1 and is deterministic (own noise generator, no
// std distributions), so the same code gives the same bytes on every machine we ship to.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace synth {

using Buffer = std::vector<float>;

constexpr float kPi = 3.14159265358979323846f;
constexpr float kTwoPi = 2.f * kPi;

// ---- noise ----------------------------------------------------------------------------------

// xorshift64*: fast, tiny, and identical everywhere.
class Rng {
public:
    explicit Rng(uint64_t seed = 1);
    uint32_t NextU32();
    float Uniform();  // [0, 1)
    float Bipolar();  // [-1, 1)

private:
    uint64_t state_;
};

// White noise shaped to roughly -3 dB per octave (Paul Kellet's economy filter).
class PinkNoise {
public:
    explicit PinkNoise(uint64_t seed = 1);
    float Next();

private:
    Rng rng_;
    float b0_ = 0.f, b1_ = 0.f, b2_ = 0.f;
};

// ---- oscillators ----------------------------------------------------------------------------

enum class Wave { Sine, Square, Saw, Triangle, Noise, Pink };

// sin(2π × phase), phase in cycles (any value; only its fraction counts).
float SinCycle(double phase);

class Oscillator {
public:
    explicit Oscillator(Wave wave = Wave::Sine, float pulseWidth = 0.5f, uint64_t seed = 1);
    void SetPulseWidth(float pulseWidth);
    void SetPhase(double phase);  // 0..1
    double Phase() const { return phase_; }
    // One sample at `hz`; the frequency may change every sample (sweeps, vibrato).
    float Next(float hz, float sampleRate);

private:
    Wave wave_;
    float pulseWidth_;
    double phase_ = 0.0;
    Rng rng_;
    PinkNoise pink_;
};

// ---- envelopes ------------------------------------------------------------------------------

struct Adsr {
    float attack = 0.005f;  // seconds
    float decay = 0.1f;     // seconds
    float sustain = 0.7f;   // level 0..1
    float release = 0.1f;   // seconds
    // Level `t` seconds after note-on for a note held `held` seconds; reaches exactly 0 at the end.
    float At(float t, float held) const;
    float Length(float held) const { return held + release; }
};

// exp(-t / tau)
float ExpDecay(float t, float tau);

// Exponential glide from `from` to `to` Hz over `time` seconds, then holds `to`.
struct PitchSweep {
    float from = 440.f;
    float to = 220.f;
    float time = 0.1f;
    float At(float t) const;
};

float MidiToHz(float note);

// ---- filters --------------------------------------------------------------------------------

class OnePole {
public:
    enum class Mode { LowPass, HighPass };
    OnePole(Mode mode, float cutoffHz, float sampleRate);
    void SetCutoff(float cutoffHz, float sampleRate);
    float Process(float x);
    void Reset() { z_ = 0.f; }

private:
    Mode mode_;
    float a_ = 0.f;
    float z_ = 0.f;
};

// RBJ cookbook biquad, transposed direct form II.
class Biquad {
public:
    enum class Type { LowPass, HighPass, BandPass };
    Biquad(Type type, float freqHz, float q, float sampleRate);
    // Changes the response but keeps the state, so a sweep does not click.
    void Set(Type type, float freqHz, float q, float sampleRate);
    float Process(float x);
    void Reset() { z1_ = z2_ = 0.f; }

private:
    float b0_ = 1.f, b1_ = 0.f, b2_ = 0.f, a1_ = 0.f, a2_ = 0.f;
    float z1_ = 0.f, z2_ = 0.f;
};

// ---- buffers --------------------------------------------------------------------------------

// Adds src × gain at `offset`; grows dst when src runs past its end.
void MixInto(Buffer& dst, std::span<const float> src, std::size_t offset, float gain = 1.f);
// Adds src × gain at `offset` modulo dst.size(): tails past the end land at the start (loops).
void MixIntoWrapped(Buffer& dst, std::span<const float> src, std::size_t offset, float gain = 1.f);

float SoftClip(float x);  // tanh: smooth, bounded by ±1
void SoftClip(Buffer& buffer, float drive);
float Peak(std::span<const float> buffer);
void Normalise(Buffer& buffer, float peak);
// Raised-cosine ramps at the ends so a one-shot neither starts nor stops with a click.
void FadeEdges(Buffer& buffer, std::size_t fadeInSamples, std::size_t fadeOutSamples);
// `buffer` holds loopLength samples plus a tail; the tail is cross-faded over the start and cut,
// so the last sample flows into the first. Equal-power suits uncorrelated material (noise).
void CrossfadeLoop(Buffer& buffer, std::size_t loopLength, bool equalPower);
// Clamped, rounded 16-bit PCM; NaN becomes silence.
std::vector<int16_t> ToPcm16(std::span<const float> buffer);

// ---- instruments and sequencing -------------------------------------------------------------

enum class FilterType { None, LowPass, HighPass, BandPass };

struct FilterSettings {
    FilterType type = FilterType::None;
    float cutoff = 2000.f;
    float q = 0.707f;
    float envAmount = 0.f;  // cutoff × (1 + envAmount × envelope): opens with the note
};

struct Instrument {
    Wave wave = Wave::Square;
    float pulseWidth = 0.5f;
    Adsr env;
    FilterSettings filter;
    float volume = 0.5f;
    float detuneCents = 0.f;  // a second oscillator this much sharp; 0 = single oscillator
    float vibratoHz = 0.f;
    float vibratoCents = 0.f;
    float gate = 0.85f;  // fraction of its steps a note is held before release
};

// One note (with its release tail) at `hz`, held `heldSeconds`.
Buffer RenderNote(const Instrument& instrument, float hz, float heldSeconds, float sampleRate, uint64_t seed = 1);

// ---- drums ----------------------------------------------------------------------------------

struct KickParams {
    float startHz = 160.f;
    float endHz = 45.f;
    float sweepTime = 0.07f;
    float decay = 0.22f;   // amplitude time constant
    float click = 0.25f;   // level of the beater click
    float length = 0.45f;  // seconds
};
Buffer Kick(float sampleRate, const KickParams& params = {});
Buffer Snare(float sampleRate, float toneHz = 185.f, float decay = 0.14f, uint64_t seed = 7);
Buffer HiHat(float sampleRate, bool open, float brightness = 1.f, uint64_t seed = 11);

// ---- step sequencer -------------------------------------------------------------------------

constexpr int kRest = -1;  // pattern step: silence
constexpr int kTie = -2;   // pattern step: keep holding the previous note

class Sequencer {
public:
    // The step length is rounded to whole samples so bars are whole samples too; Bpm() reports
    // the tempo that rounding gives.
    Sequencer(int sampleRate, double bpm, int stepsPerBeat = 4, int beatsPerBar = 4);

    int SampleRate() const { return sampleRate_; }
    std::size_t SamplesPerStep() const { return samplesPerStep_; }
    int StepsPerBar() const { return stepsPerBeat_ * beatsPerBar_; }
    std::size_t SamplesPerBar() const { return samplesPerStep_ * static_cast<std::size_t>(StepsPerBar()); }
    double Bpm() const;

    // A melodic voice: MIDI notes, kRest or kTie per step; the pattern repeats to fill the loop.
    // A non-zero feedback adds an echo `delaySteps` behind, itself wrapped around the loop.
    void AddTrack(const Instrument& instrument, std::vector<int> pattern, float gain = 1.f, int transpose = 0,
                  int delaySteps = 0, float feedback = 0.f);
    // A one-shot sample hit at every step whose velocity is above zero.
    void AddHits(Buffer hit, std::vector<float> velocities, float gain = 1.f);

    // `bars` bars of the patterns, with every tail wrapped onto the start: a seamless loop.
    Buffer RenderLoop(int bars) const;

private:
    struct Track {
        Instrument instrument;
        std::vector<int> pattern;
        float gain;
        int transpose;
        int delaySteps;
        float feedback;
    };
    struct Hits {
        Buffer hit;
        std::vector<float> velocities;
        float gain;
    };

    int sampleRate_;
    int stepsPerBeat_;
    int beatsPerBar_;
    std::size_t samplesPerStep_;
    std::vector<Track> tracks_;
    std::vector<Hits> hits_;
};

}  // namespace synth
