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

    void Play();
    void Pause();
    void UnPause();
    void Stop();
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.f);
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
