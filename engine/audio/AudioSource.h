#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"

// Plays clips through the installed audio device. Without a device it still keeps its state
// (playing, time), so the game behaves the same with and without sound.
class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    AudioClipPtr clip;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;
    float volume = 1.f;
    float panStereo = 0.f;  // -1 left .. +1 right (mono clips)
    float pitch = 1.f;
    // This source's share of the mix, beside the volume a player's setting gives it: what keeps
    // the sum of music and effects under full scale.
    float mixGain = 1.f;
    // Every start and resume rises, and every stop and pause dies away, over these many seconds:
    // a sound cut while it sounds clicks.
    float fadeIn = kDeclickSeconds;
    float fadeOut = kDeclickSeconds;
    static constexpr float kDeclickSeconds = 0.005f;

    void Play();
    void Pause();
    void UnPause();
    void Stop();
    // Switches to `next` from `startTime` at once (its position runs from now); it is heard from
    // `delaySeconds` on, crossfading with what played before over `fadeSeconds`.
    void CrossfadeTo(const AudioClipPtr& next, float startTime, float fadeSeconds, float delaySeconds = 0.f);
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.f);
    // A one-shot placed at `pan` (-1 left .. +1 right) instead of the source's own pan.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale, float pan);
    bool isPlaying() const;
    // Seconds into the clip; setting it while stopped applies at the next Play.
    float time() const;
    void SetTime(float seconds);

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;  // pushes volume / pan / loop changes to the device

    static void SetDevice(AudioDevice* device);  // not owned; null = silent
    static AudioDevice* Device();
    static const std::vector<AudioSource*>& All();

private:
    VoiceParams Params() const;
    AudioDevice::VoiceId Voice();
    void Start(float start, VoiceFade fade);

    AudioDevice::VoiceId voice_ = AudioDevice::kNoVoice;
    AudioDevice* voiceDevice_ = nullptr;
    bool playing_ = false;
    bool paused_ = false;
    float pendingTime_ = 0.f;
    double startedAt_ = 0.0;  // unscaled clock when the device-less playback began
    VoiceParams sent_;
};

// The master volume and pause of everything heard.
class AudioListener {
public:
    static void SetVolume(float v);
    static float volume();
};
