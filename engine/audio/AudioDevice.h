#pragma once
// The narrow interface between the engine's audio sources and a sound back end
// (OpenAL Soft, or the headless one that only keeps time).
#include <memory>

#include "engine/audio/AudioClip.h"

struct VoiceParams {
    bool loop = false;
    float volume = 1.f;  // 0..1
    float pan = 0.f;     // -1 left .. +1 right; mono clips only
    float pitch = 1.f;
};

// A gain ramp: it begins after `delay` seconds of output and takes `seconds`. A zero ramp acts
// at once (and a sound cut at once clicks unless it was silent already).
struct VoiceFade {
    float seconds = 0.f;
    float delay = 0.f;
};

enum class VoiceState { Stopped, Playing, Paused };

class AudioDevice {
public:
    using VoiceId = int;
    static constexpr VoiceId kNoVoice = -1;

    virtual ~AudioDevice() = default;

    // A voice is a persistent player owned by one audio source.
    virtual VoiceId CreateVoice() = 0;
    virtual void DestroyVoice(VoiceId voice) = 0;

    // Starts the clip from `time` seconds (wrapped into the clip when looping) at once; its position
    // runs from now. The new sound is silent for fade.delay and then rises over fade.seconds, while
    // whatever the voice was sounding goes on for fade.delay and dies away over the same ramp:
    // a crossfade, or a plain fade-in when the voice was silent.
    virtual void Play(VoiceId voice, const AudioClipPtr& clip, const VoiceParams& params, float time,
                      VoiceFade fade) = 0;
    void Play(VoiceId voice, const AudioClipPtr& clip, const VoiceParams& params, float time) {
        Play(voice, clip, params, time, VoiceFade{});
    }
    virtual void SetParams(VoiceId voice, const VoiceParams& params) = 0;
    // State and time change at once; the sound itself dies away over the fade (a paused voice
    // resumes from where its sound stopped) and a resumed one rises over it.
    virtual void Pause(VoiceId voice, VoiceFade fade) = 0;
    virtual void Resume(VoiceId voice, VoiceFade fade) = 0;
    virtual void Stop(VoiceId voice, VoiceFade fade) = 0;
    void Pause(VoiceId voice) { Pause(voice, VoiceFade{}); }
    void Resume(VoiceId voice) { Resume(voice, VoiceFade{}); }
    void Stop(VoiceId voice) { Stop(voice, VoiceFade{}); }
    virtual VoiceState State(VoiceId voice) const = 0;
    // Playback position in seconds within the clip.
    virtual float GetTime(VoiceId voice) const = 0;
    virtual void SetTime(VoiceId voice, float time) = 0;

    // Fire and forget; overlapping one-shots come from a fixed pool, the oldest is reused when full.
    virtual void PlayOneShot(const AudioClipPtr& clip, float volume, float pan) = 0;

    virtual void SetMasterVolume(float volume) = 0;
    // Once a frame with real elapsed time (the headless device advances its clocks here).
    virtual void Update(float unscaledDeltaTime) = 0;
    // False when no sound can be heard (no device); everything still keeps time.
    virtual bool HasOutput() const = 0;
};
