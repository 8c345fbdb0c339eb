// The music: one song for every speed theme.
#include <algorithm>
#include <cmath>
#include <vector>

#include "content/audio/SoundKit.h"

using namespace synth;

namespace soundkit {

namespace {

// ---- music ----------------------------------------------------------------------------------

struct Chord {
    int root;      // bass note
    int voice[3];  // pad voicing
};

// | Am | F | C | G | Am | F | Dm | E |
constexpr Chord kChords[kMusicBars] = {
    {45, {57, 60, 64}}, {41, {53, 57, 60}}, {48, {55, 60, 64}}, {43, {55, 59, 62}},
    {45, {57, 60, 64}}, {41, {53, 57, 60}}, {38, {53, 57, 62}}, {40, {56, 59, 64}},
};

// The tune, as (note, steps) per bar; each bar sums to 16 sixteenth steps. Never destroyed: the
// preload thread may still be rendering a loop while the program's statics are torn down.
const std::vector<std::vector<std::pair<int, int>>>& Melody() {
    static const auto& kMelody = *new const std::vector<std::vector<std::pair<int, int>>>{
        {{76, 3}, {72, 3}, {69, 2}, {71, 2}, {72, 2}, {76, 2}, {74, 2}},
        {{72, 3}, {69, 3}, {65, 2}, {69, 2}, {72, 2}, {77, 4}},
        {{76, 3}, {79, 3}, {76, 2}, {72, 2}, {74, 2}, {76, 2}, {79, 2}},
        {{74, 6}, {71, 2}, {67, 2}, {kRest, 2}, {71, 2}, {74, 2}},
        {{76, 3}, {72, 3}, {69, 2}, {71, 2}, {72, 2}, {76, 2}, {81, 2}},
        {{79, 3}, {77, 3}, {76, 2}, {72, 2}, {69, 2}, {72, 2}, {77, 2}},
        {{77, 3}, {76, 3}, {74, 2}, {69, 2}, {74, 2}, {77, 2}, {76, 2}},
        {{68, 3}, {71, 3}, {76, 4}, {74, 2}, {71, 2}, {68, 2}},
    };
    return kMelody;
}

std::vector<int> MelodyPattern() {
    std::vector<int> p;
    for (const auto& bar : Melody())
        for (const auto& [note, steps] : bar) {
            p.push_back(note);
            for (int k = 1; k < steps; ++k) p.push_back(note == kRest ? kRest : kTie);
        }
    return p;
}

// Velocities for a bar-long drum figure repeated over the song, with an optional fill in the last bar.
std::vector<float> DrumPattern(std::initializer_list<std::pair<int, float>> bar,
                               std::initializer_list<std::pair<int, float>> lastBarExtra = {}) {
    std::vector<float> v(static_cast<std::size_t>(kMusicBars) * 16, 0.f);
    for (int b = 0; b < kMusicBars; ++b)
        for (const auto& [step, vel] : bar) v[static_cast<std::size_t>(b * 16 + step)] = vel;
    for (const auto& [step, vel] : lastBarExtra) v[static_cast<std::size_t>((kMusicBars - 1) * 16 + step)] = vel;
    return v;
}

}  // namespace

double ThemeBpm(int theme) { return 108.0 + 8.0 * ClampTheme(theme); }

// One song for every theme: the higher the theme, the faster it runs and the more layers,
// brighter filters and busier drums it carries.
Buffer RenderSong(int theme) {
    const int t = ClampTheme(theme);
    const float lvl = static_cast<float>(t) / static_cast<float>(SoundBank::kThemeCount - 1);
    Sequencer seq(SoundBank::kSampleRate, ThemeBpm(t), 4, SoundBank::kBeatsPerBar);

    // Bass: quarters at first, driving eighths with octave jumps later.
    std::vector<int> bass;
    for (const Chord& c : kChords) {
        const int r = c.root;
        if (t < 3) {
            for (int q = 0; q < 4; ++q) bass.insert(bass.end(), {r, kTie, kTie, kRest});
        } else {
            bass.insert(bass.end(),
                        {r, kTie, r + 12, kTie, r, kTie, r, kTie, r, kTie, r + 12, kTie, r, kTie, r + 7, kTie});
        }
    }
    const Instrument bassIns{
        .wave = t >= 6 ? Wave::Saw : Wave::Square,
        .pulseWidth = 0.35f,
        .env = {.attack = 0.004f, .decay = 0.12f, .sustain = 0.6f, .release = 0.06f},
        .filter = {.type = FilterType::LowPass, .cutoff = 350.f * std::exp2(lvl * 2.f), .q = 1.1f, .envAmount = 1.5f},
        .volume = 0.55f,
        .gate = 0.8f};
    seq.AddTrack(bassIns, bass);

    // Pad: one held chord per bar, its tail running over the next bar (and over the seam).
    const Instrument padIns{.wave = t < 4 ? Wave::Triangle : Wave::Saw,
                            .env = {.attack = 0.25f, .decay = 0.4f, .sustain = 0.7f, .release = 0.5f},
                            .filter = {.type = FilterType::LowPass, .cutoff = 900.f * std::exp2(lvl * 1.5f), .q = 0.8f},
                            .volume = t < 4 ? 0.2f : 0.14f,
                            .detuneCents = t < 4 ? 0.f : 10.f,
                            .gate = 0.95f};
    for (int v = 0; v < 3; ++v) {
        std::vector<int> voice;
        for (const Chord& c : kChords) {
            voice.push_back(c.voice[v]);
            voice.insert(voice.end(), 15, kTie);
        }
        seq.AddTrack(padIns, voice);
    }

    // Lead: soft triangle in the calm themes, a brighter and narrower pulse as the speed rises.
    const Instrument leadIns{
        .wave = t < 4 ? Wave::Triangle : Wave::Square,
        .pulseWidth = 0.5f - 0.25f * lvl,
        .env = {.attack = 0.01f, .decay = 0.15f, .sustain = 0.6f, .release = 0.12f},
        .filter = {.type = FilterType::LowPass, .cutoff = 1800.f * std::exp2(lvl * 2.f), .q = 0.9f, .envAmount = 1.f},
        .volume = t < 4 ? 0.34f : 0.26f,
        .vibratoHz = 5.f,
        .vibratoCents = 10.f};
    const std::vector<int> tune = MelodyPattern();
    seq.AddTrack(leadIns, tune, 1.f, 0, t >= 6 ? 3 : 0, t >= 6 ? 0.3f : 0.f);
    if (t >= 8) seq.AddTrack(leadIns, tune, 0.35f, 12);

    // Arpeggio of the chord an octave up, in sixteenths.
    if (t >= 5) {
        std::vector<int> arp;
        for (const Chord& c : kChords)
            for (int k = 0; k < 4; ++k)
                arp.insert(arp.end(), {c.voice[0] + 12, c.voice[1] + 12, c.voice[2] + 12, c.voice[1] + 12});
        const Instrument arpIns{.wave = Wave::Square,
                                .pulseWidth = 0.125f,
                                .env = {.attack = 0.002f, .decay = 0.06f, .sustain = 0.2f, .release = 0.04f},
                                .filter = {.type = FilterType::LowPass, .cutoff = 3000.f + 3000.f * lvl},
                                .volume = 0.12f,
                                .gate = 0.6f};
        seq.AddTrack(arpIns, arp);
    }

    // Drums.
    const KickParams kick{.decay = t < 2 ? 0.28f : 0.22f};
    if (t < 2)
        seq.AddHits(Kick(kRate, kick), DrumPattern({{0, 1.f}, {8, 0.9f}}), 0.7f);
    else if (t < 9)
        seq.AddHits(Kick(kRate, kick), DrumPattern({{0, 1.f}, {4, 0.9f}, {8, 1.f}, {12, 0.9f}}), 0.9f);
    else
        seq.AddHits(Kick(kRate, kick), DrumPattern({{0, 1.f}, {4, 0.9f}, {8, 1.f}, {12, 0.9f}, {14, 0.6f}}), 0.9f);

    if (t >= 1) {
        const float sv = t == 1 ? 0.5f : 0.8f;
        if (t < 4)
            seq.AddHits(Snare(kRate), DrumPattern({{4, sv}, {12, sv}}), 0.55f);
        else if (t < 7)
            seq.AddHits(Snare(kRate), DrumPattern({{4, sv}, {12, sv}}, {{13, 0.4f}, {14, 0.55f}, {15, 0.7f}}), 0.55f);
        else
            seq.AddHits(
                Snare(kRate),
                DrumPattern({{4, sv}, {7, 0.25f}, {12, sv}, {15, 0.25f}}, {{13, 0.4f}, {14, 0.55f}, {15, 0.7f}}),
                0.55f);
    }

    const Buffer hat = HiHat(kRate, false, lvl);
    if (t < 2)
        seq.AddHits(hat, DrumPattern({{2, 0.35f}, {6, 0.35f}, {10, 0.35f}, {14, 0.35f}}), 0.25f);
    else if (t < 4)
        seq.AddHits(hat, DrumPattern({{2, 0.6f}, {6, 0.6f}, {10, 0.6f}, {14, 0.6f}}), 0.25f);
    else if (t < 6)
        seq.AddHits(
            hat,
            DrumPattern({{0, 0.4f}, {2, 0.7f}, {4, 0.4f}, {6, 0.7f}, {8, 0.4f}, {10, 0.7f}, {12, 0.4f}, {14, 0.7f}}),
            0.25f);
    else {
        std::vector<float> sixteenths(static_cast<std::size_t>(kMusicBars) * 16);
        for (std::size_t s = 0; s < sixteenths.size(); ++s) sixteenths[s] = s % 4 == 2 ? 0.75f : (s % 2 ? 0.3f : 0.45f);
        seq.AddHits(hat, sixteenths, 0.25f);
    }
    if (t >= 7) seq.AddHits(HiHat(kRate, true, lvl), DrumPattern({{6, 0.5f}, {14, 0.5f}}), 0.2f);

    Buffer song = seq.RenderLoop(kMusicBars);
    Normalise(song, 1.f);
    SoftClip(song, 1.3f);  // memoryless, so the seam stays intact
    Normalise(song, kPeak);
    return song;
}

}  // namespace soundkit
