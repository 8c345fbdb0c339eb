#pragma once
// The sound back end on OpenAL Soft: the system's device, or a loopback device that mixes only
// when asked (deterministic tests, recording).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/VoiceSlots.h"

class OpenAlDevice final : public AudioDevice {
public:
    enum class Mode {
        Default,  // the system's default output
        // ALC_SOFT_loopback, 44100 Hz stereo 16-bit, mixed by RenderSamples. Its output lines up with
        // the sources' offsets to the frame (no limiter look-ahead), so a mix over full scale clips.
        Loopback,
    };

    static constexpr int kLoopbackRate = 44100;
    static constexpr int kOneShotSources = 24;
    // Persistent voices; together with the one-shot pool well under OpenAL Soft's 256 sources.
    static constexpr int kMaxVoices = 64;

    // Null (after one warning) when no device or context can be had; use the headless device then.
    static std::unique_ptr<OpenAlDevice> Open(Mode mode);
    ~OpenAlDevice() override;

    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override;
    void Play(VoiceId voice, const AudioClipPtr& clip, const VoiceParams& params, float time) override;
    void SetParams(VoiceId voice, const VoiceParams& params) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    VoiceState State(VoiceId voice) const override;
    // 0 for a stopped voice.
    float GetTime(VoiceId voice) const override;
    // Applies to playing and paused voices; a stopped voice starts where Play says.
    void SetTime(VoiceId voice, float time) override;
    void PlayOneShot(const AudioClipPtr& clip, float volume, float pan) override;
    void SetMasterVolume(float volume) override;
    void Update(float unscaledDeltaTime) override;
    bool HasOutput() const override;

    // Loopback only: mixes `frames` interleaved stereo frames into out (2 × frames values).
    // Another mode writes silence and logs a warning once.
    void RenderSamples(int16_t* out, int frames);

    Mode GetMode() const { return mode_; }
    const std::string& DeviceName() const { return deviceName_; }
    int ActiveOneShots() const;
    // AL buffers alive (one per clip in use or recently used).
    int CachedBuffers() const { return static_cast<int>(buffers_.size()); }

private:
    struct Api;  // extension entry points
    struct Voice {
        unsigned source = 0;  // AL source name, 0 while the slot was never used
        bool inUse = false;
        uint32_t generation = 0;
        AudioClipPtr clip;
        VoiceParams params;
    };
    struct OneShot {
        unsigned source = 0;
        AudioClipPtr clip;
        uint64_t startedAt = 0;  // order of starting; the smallest is the oldest
    };
    struct CachedBuffer {
        unsigned buffer = 0;  // 0 when the clip cannot be played
        std::weak_ptr<const AudioClip> clip;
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
    void Bind() const;
    void CheckError(Op op) const;
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;
    unsigned BufferFor(const AudioClipPtr& clip);
    void Configure(unsigned source, const AudioClip& clip, const VoiceParams& params) const;
    void Release(OneShot& shot) const;

    Mode mode_ = Mode::Default;
    void* device_ = nullptr;   // ALCdevice*
    void* context_ = nullptr;  // ALCcontext*
    std::unique_ptr<Api> api_;
    std::string deviceName_;
    bool directChannels_ = false;
    mutable bool disconnected_ = false;
    bool renderWarned_ = false;
    bool voiceLimitWarned_ = false;
    VoiceSlots<Voice, kMaxVoices> voices_;
    std::array<OneShot, kOneShotSources> oneShots_{};
    uint64_t oneShotCounter_ = 0;
    std::unordered_map<uint64_t, CachedBuffer> buffers_;
    // One bit per AL error kind for each operation, so each kind is logged once.
    mutable std::array<uint8_t, static_cast<std::size_t>(Op::Count)> loggedErrors_{};
};
