#pragma once
// Every clip the game plays, synthesized at start-up. Effects are built when the bank is built;
// the music loops (one per speed theme) are built on first request, or ahead of time after
// Preload(), so start-up never waits for music it does not play yet.
#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"

class SoundBank {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kThemeCount = 10;
    static constexpr int kBeatsPerBar = 4;

    // The sound manager's clip handle and the bank name it maps to.
    struct EffectName {
        std::string_view handle;
        std::string_view name;
    };
    static std::span<const EffectName> Effects();

    struct MusicTiming {
        double bpm;  // the exact tempo (the step is a whole number of samples)
        std::size_t samplesPerBar;
        int bars;
    };
    // Tempo and length of a theme's loop; `theme` is clamped like MusicLoop's.
    static MusicTiming MusicTimingFor(int theme);

    // The shared bank, built on first use (thread-safe).
    static const SoundBank& Get();
    // How Preload builds the loops: on a thread of its own, or one loop per frame on the game
    // thread (for a host without threads, such as a browser page).
    enum class PreloadMode { Background, FrameSteps };
    static inline PreloadMode preloadMode = PreloadMode::Background;
    // Set where nothing is heard (a headless run): the music loops are silent clips of their real
    // name and length, made on request in no time, and Preload does nothing. Set it before the
    // first loop is asked for.
    static inline bool silentMusic = false;
    // Starts building every music loop ahead of use (theme 0 first), as preloadMode says.
    // Idempotent.
    static void Preload();
    // Starts building the shared bank (its effects) on a thread of its own, so start-up can open
    // the window meanwhile; Get() waits for it. Call once at the start of the program, before
    // anything asks for the bank. StopPreload waits for the thread.
    static void BuildAhead();
    // Stops a background preload and waits for the loop in progress; for the end of the program.
    static void StopPreload();

    SoundBank();
    ~SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    // An effect by bank name (e.g. "cone_hit"); nullptr for a name the bank does not know.
    AudioClipPtr Clip(std::string_view name) const;
    // The effect names, sorted.
    std::vector<std::string> Names() const;
    // The loop of a speed theme, named "music_theme_<n>". Themes past the last one get the last
    // loop and negative ones the first, so the game never goes silent on an odd theme number.
    // Waits only for this theme's loop when it is still being built.
    AudioClipPtr MusicLoop(int theme) const;
    void StartPreload(PreloadMode mode) const;
    // Builds the first loop not built yet; false when every loop is built.
    bool BuildNextLoop() const;
    // How many loops the preload has started building.
    int LoopsStarted() const { return std::min(nextLoop_.load(), kThemeCount); }

    // Renders one theme's loop from scratch (no caching); the bank and the benchmarks use it.
    static AudioClipPtr BuildMusicLoop(int theme);
    // The same loop's name and length in silence (what silentMusic gives).
    static AudioClipPtr SilentMusicLoop(int theme);

private:
    std::map<std::string, AudioClipPtr, std::less<>> effects_;
    mutable std::array<std::once_flag, kThemeCount> musicOnce_;
    mutable std::array<AudioClipPtr, kThemeCount> music_;
    mutable std::once_flag preloadOnce_;
    mutable std::thread preloader_;
    mutable std::atomic<bool> stopping_{false};
    mutable std::atomic<int> nextLoop_{0};
    static inline std::atomic<const SoundBank*> shared_{nullptr};  // once Get() has built it
    static inline std::thread ahead_;                              // BuildAhead's
};
