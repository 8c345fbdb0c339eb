#pragma once
// A sound back end that plays nothing but keeps every voice's clock the way a real device would,
// driven only by Update(dt), and remembers what was started. Used by tests, the simulator and
// whenever no sound device can be opened.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/VoiceSlots.h"

struct PlayRecord {
    std::string clip;                                    // the clip's name
    AudioDevice::VoiceId voice = AudioDevice::kNoVoice;  // kNoVoice for a one-shot
    bool oneShot = false;
    double at = 0;        // device clock (sum of Update steps) when it started
    float startTime = 0;  // position in the clip it started from
    float volume = 1;
    float pan = 0;
    bool loop = false;
    VoiceFade fade;  // the ramp it started with (and handed over with)
};

// The last start, pause, resume or stop of a voice and its fade.
struct VoiceTransition {
    enum class Kind { None, Play, Pause, Resume, Stop } kind = Kind::None;
    VoiceFade fade;
    double at = 0;  // device clock
};

class HeadlessAudioDevice final : public AudioDevice {
public:
    static constexpr int kOneShotSlots = 24;
    static constexpr int kMaxVoices = 64;
    // The history keeps this many newest records.
    static constexpr std::size_t kHistoryLimit = 256;

    HeadlessAudioDevice();

    using AudioDevice::Pause;
    using AudioDevice::Play;
    using AudioDevice::Resume;
    using AudioDevice::Stop;

    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override;
    void Play(VoiceId voice, const AudioClipPtr& clip, const VoiceParams& params, float time, VoiceFade fade) override;
    void SetParams(VoiceId voice, const VoiceParams& params) override;
    // A faded pause keeps the position moving until the sound has died away, as a real device does.
    void Pause(VoiceId voice, VoiceFade fade) override;
    void Resume(VoiceId voice, VoiceFade fade) override;
    void Stop(VoiceId voice, VoiceFade fade) override;
    VoiceState State(VoiceId voice) const override;
    // 0 for a stopped voice.
    float GetTime(VoiceId voice) const override;
    // Applies to playing and paused voices; a stopped voice starts where Play says.
    void SetTime(VoiceId voice, float time) override;
    void PlayOneShot(const AudioClipPtr& clip, float volume, float pan) override;
    void SetMasterVolume(float volume) override;
    // Advances playing voices and one-shots by dt × pitch, wraps loops, stops what has ended.
    void Update(float unscaledDeltaTime) override;
    bool HasOutput() const override { return false; }

    // Oldest first.
    const std::vector<PlayRecord>& History() const { return history_; }
    void ClearHistory() { history_.clear(); }

    float MasterVolume() const { return master_; }
    double Clock() const { return clock_; }
    int ActiveOneShots() const;
    // The clip and parameters a live voice was last given (null / defaults for an unknown voice).
    AudioClipPtr Clip(VoiceId voice) const;
    VoiceParams Params(VoiceId voice) const;
    // The fade gain (0..1) the voice's own sound has reached (0 once a faded pause has died away);
    // 0 for a stopped voice.
    float Level(VoiceId voice) const;
    VoiceTransition LastTransition(VoiceId voice) const;
    // Sounds still dying away after a stop or a hand-over.
    int FadingOut() const { return static_cast<int>(tails_.size()); }

private:
    struct Voice {
        bool inUse = false;
        uint32_t generation = 0;
        VoiceState state = VoiceState::Stopped;
        AudioClipPtr clip;
        VoiceParams params;
        double time = 0;
        double level = 1, target = 1, from = 1, progress = 1, perSecond = 0, wait = 0;  // the fade (raised cosine)
        double pauseIn = -1;  // seconds of sound left before a faded pause holds the position
        VoiceTransition last;
    };
    struct OneShot {
        AudioClipPtr clip;
        double remaining = 0;  // seconds of the clip still to play
        uint64_t startedAt = 0;
    };

    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;
    void Record(const AudioClip& clip, VoiceId voice, float startTime, const VoiceParams& params, VoiceFade fade);
    void Ramp(Voice& v, double target, VoiceFade fade);
    void AddTail(VoiceFade fade);

    VoiceSlots<Voice, kMaxVoices> voices_;
    std::array<OneShot, kOneShotSlots> oneShots_{};
    uint64_t oneShotCounter_ = 0;
    std::vector<PlayRecord> history_;
    std::vector<std::string> spareNames_;  // name buffers the history has not used yet
    std::vector<double> tails_;            // seconds each dying sound has left
    float master_ = 1.f;
    double clock_ = 0;
};
