#pragma once
// What the sound bank's effect and music builders share: the rate, the common peak, the loop
// length and small helpers. Internal to content/audio.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "content/audio/SoundBank.h"
#include "content/audio/Synth.h"

namespace soundkit {

inline constexpr float kRate = static_cast<float>(SoundBank::kSampleRate);
inline constexpr float kPeak = 0.7079458f;  // -3 dBFS
inline constexpr int kMusicBars = 8;

inline std::size_t Samples(float seconds) { return static_cast<std::size_t>(std::lround(seconds * kRate)); }
inline int ClampTheme(int theme) { return std::clamp(theme, 0, SoundBank::kThemeCount - 1); }

// The effects, each rendered at the common peak (SoundEffects.cpp).
synth::Buffer ButtonPress();
synth::Buffer ScoreTick();
synth::Buffer UpgradeBar();
synth::Buffer ConeHit();
synth::Buffer BarrelBlast();
synth::Buffer BarricadeSmash();
synth::Buffer ContainerCrash();
synth::Buffer PlayerDead();
synth::Buffer ReleaseWhoosh();
synth::Buffer PerfectChime();
synth::Buffer ThemeRise();
synth::Buffer PowerCubeCollected();
synth::Buffer PowerCubeHit();
synth::Buffer KeyPressed();
synth::Buffer Splash();
synth::Buffer StageStamp();
synth::Buffer Wheelie();
synth::Buffer ChallengeComplete();
synth::Buffer ChallengeFail();
// A one-shot clip: faded at both ends so it never clicks, then brought to the common peak.
AudioClipPtr OneShot(std::string_view name, synth::Buffer b, float fadeOutSeconds = 0.015f);
AudioClipPtr DriftLoop();
AudioClipPtr EngineLoop();

// The song of a speed theme and its tempo (SoundMusic.cpp).
double ThemeBpm(int theme);
synth::Buffer RenderSong(int theme);

}  // namespace soundkit
