#pragma once
// The sound back end on OpenAL Soft. OpenAL mixes the voices on a loopback device, and the mix goes
// through our own last stage (fades at a fine step, the master limiter) before anyone hears it: into
// RenderSamples (deterministic tests, recording) or, for the game, into one stream on the system's
// output device.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/MasterLimiter.h"
#include "engine/audio/VoiceSlots.h"

class OpenAlDevice final : public AudioDevice {
public:
    enum class Mode {
        // The system's default output, fed with the limited mix from a thread of the device's own.
        // When OpenAL cannot mix on a loopback device, its own mixer plays straight to the output:
        // fades then step with the frames and there is no limiter (Limited() is false).
        Default,
        // ALC_SOFT_loopback at 44100 Hz stereo, mixed only by RenderSamples.
        Loopback,
    };

    static constexpr int kLoopbackRate = 44100;
    static constexpr int kOneShotSources = 24;
    // Persistent voices, each with two AL sources (one may die away while the other starts);
    // together with the one-shot pool well under OpenAL Soft's 256 sources.
    static constexpr int kMaxVoices = 64;
    // Fades move in steps of this many frames (OpenAL ramps the gain linearly within a step).
    static constexpr int kFadeStepFrames = 64;

    // Null (after one warning) when no device or context can be had; use the headless device then.
    static std::unique_ptr<OpenAlDevice> Open(Mode mode);
    ~OpenAlDevice() override;

    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    using AudioDevice::Pause;
    using AudioDevice::Play;
    using AudioDevice::Resume;
    using AudioDevice::Stop;

    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override;
    void Play(VoiceId voice, const AudioClipPtr& clip, const VoiceParams& params, float time, VoiceFade fade) override;
    void SetParams(VoiceId voice, const VoiceParams& params) override;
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
    void Update(float unscaledDeltaTime) override;
    bool HasOutput() const override;

    // Loopback only: mixes `frames` interleaved stereo frames into out (2 × frames values), limited.
    // Another mode writes silence and logs a warning once.
    void RenderSamples(int16_t* out, int frames);

    Mode GetMode() const { return mode_; }
    // Whether everything heard goes through the limiter.
    bool Limited() const { return ownMix_; }
    int SampleRate() const { return rate_; }
    const std::string& DeviceName() const { return deviceName_; }
    int ActiveOneShots() const;
    // AL buffers alive (one per clip in use or recently used).
    int CachedBuffers() const { return static_cast<int>(buffers_.size()); }
    // A buffer no source has used for this long (of Update's time) is let go even while its clip
    // lives on: the game keeps every music loop it has made, and OpenAL's copy of each it has played
    // would otherwise stay for good. Played again, the clip is copied in again.
    static constexpr double kBufferIdleSeconds = 10.0;
    // How many frames the output lags the voices (the limiter's look-ahead).
    int OutputLatencyFrames() const { return limiter_ ? limiter_->LatencyFrames() : 0; }
    // Loopback: the lowest limiter gain since the last call (1 = the limiter did nothing).
    float TakeLowestLimiterGain();

private:
    struct Api;  // extension entry points
    enum class End { None, Stop, Pause };
    // A gain ramp of one AL source, advanced with the mixed frames.
    // The ramp follows a raised cosine, so it leaves and meets its levels without a corner.
    struct Envelope {
        float level = 1.f;  // reached at the end of the last mixed step
        float target = 1.f;
        float from = 1.f;      // where the ramp began
        float progress = 1.f;  // 0..1 along the ramp
        float perFrame = 0.f;  // progress per frame; 0 = jump to the target once the wait is over
        int64_t wait = 0;      // frames before the ramp begins
        bool fresh = false;    // started but not mixed yet: OpenAL would jump to any new gain
        End end = End::None;   // done when the level has reached 0
        bool endDue = false;
        bool Active() const { return fresh || endDue || wait > 0 || level != target; }
    };
    struct Sound {
        unsigned source = 0;  // AL source name, 0 until first needed
        AudioClipPtr clip;
        VoiceParams params;
        Envelope env;
    };
    struct Voice {
        bool inUse = false;
        uint32_t generation = 0;
        std::array<Sound, 2> sounds{};
        int current = 0;       // the sound the voice plays; the other one may still be dying away
        bool pausing = false;  // paused for the game while the sound fades out
        Sound& Live() { return sounds[static_cast<std::size_t>(current)]; }
        const Sound& Live() const { return sounds[static_cast<std::size_t>(current)]; }
        Sound& Other() { return sounds[static_cast<std::size_t>(1 - current)]; }
    };
    struct OneShot {
        unsigned source = 0;
        AudioClipPtr clip;
        uint64_t startedAt = 0;  // order of starting; the smallest is the oldest
    };
    struct CachedBuffer {
        unsigned buffer = 0;  // 0 when the clip cannot be played
        std::weak_ptr<const AudioClip> clip;
        double lastUsed = 0;  // of clock_
    };
    enum class Op {
        Open,
        CreateVoice,
        DestroyVoice,
        Play,
        Params,
        Pause,
        Resume,
        Stop,
        Query,
        SetTime,
        OneShot,
        Master,
        Update,
        Buffer,
        Count
    };

    OpenAlDevice() = default;
    bool Init(Mode mode);
    bool OpenLoopback(int rate);
    bool OpenOutputStream();
    bool CreatePools();
    void Bind() const;
    void CheckError(Op op) const;
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;
    unsigned BufferFor(const AudioClipPtr& clip);
    void Configure(const Sound& sound) const;
    bool EnsureSource(Sound& sound);
    void Release(OneShot& shot) const;
    void ApplyGain(const Sound& sound) const;
    void Ramp(Sound& sound, float target, VoiceFade fade, End end);
    void Finish(Sound& sound, End end);
    // Moves every fade on by `frames`; true while any is still moving.
    bool AdvanceFades(int64_t frames);
    // Mixes `frames` limited stereo frames (locks for the fades, not for the mixing).
    void MixLimited(int16_t* out, int frames);
    void StreamLoop();
    void FeedStream();

    Mode mode_ = Mode::Default;
    bool ownMix_ = false;        // voices on a loopback device that we render
    void* device_ = nullptr;     // ALCdevice* of the voices
    void* context_ = nullptr;    // ALCcontext* of the voices
    void* outDevice_ = nullptr;  // the system's output when we feed it a stream
    void* outContext_ = nullptr;
    unsigned streamSource_ = 0;
    std::vector<unsigned> streamBuffers_;
    int streamFrames_ = 0;
    std::thread streamThread_;
    std::atomic<bool> stopStream_{false};
    std::unique_ptr<Api> api_;
    int rate_ = kLoopbackRate;
    std::string deviceName_;
    bool directChannels_ = false;
    mutable std::atomic<bool> disconnected_{false};
    bool renderWarned_ = false;
    bool voiceLimitWarned_ = false;
    double pendingFrames_ = 0.0;  // fades on OpenAL's own mixer advance with elapsed time
    // Guards the voices and fades against the stream thread.
    mutable std::recursive_mutex mutex_;
    VoiceSlots<Voice, kMaxVoices> voices_;
    std::array<OneShot, kOneShotSources> oneShots_{};
    uint64_t oneShotCounter_ = 0;
    std::unordered_map<uint64_t, CachedBuffer> buffers_;
    double clock_ = 0;  // the sum of Update's times
    std::unique_ptr<MasterLimiter> limiter_;
    std::vector<float> mixScratch_;
    std::vector<int16_t> streamScratch_;
    // One bit per AL error kind for each operation, so each kind is logged once.
    mutable std::array<uint8_t, static_cast<std::size_t>(Op::Count)> loggedErrors_{};
};
