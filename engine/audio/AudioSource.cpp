/*
 * Tracks what each source is playing and passes it on to one shared device. Playback state is kept
 * twice: in the device's voice, and here as flags plus a start time on the unscaled clock, which
 * answers time() and isPlaying() when there is no voice. Start is the common path of Play and
 * CrossfadeTo and the place where a voice is made. LateUpdate then sends changed parameters, and a
 * registered system advances the device.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include "engine/core/InstanceList.h"

namespace {
AudioDevice* gDevice = nullptr;
float gMasterVolume = 1.f;

// Built on first use, so the list exists before the first source adds itself.
InstanceList<AudioSource>& Registry() {
    static InstanceList<AudioSource> all;
    return all;
}

// Advances the device once a frame with real time.
class AudioSystem : public EngineSystem {
public:
    AudioSystem() { order = 100; }
    void AfterLateUpdate() override {
        if (gDevice) gDevice->Update(Time::unscaledDeltaTime);
    }
};
AudioSystem& System() {
    static AudioSystem s;
    return s;
}
}  // namespace

AudioSource::AudioSource() {
    Registry().Add(this);
    World::RegisterSystem(&System());
}

// A voice id only means something to the device that issued it, so the voice is destroyed only if
// that device is still installed.
AudioSource::~AudioSource() {
    Registry().Remove(this);
    if (voice_ != AudioDevice::kNoVoice && voiceDevice_ == gDevice && gDevice) gDevice->DestroyVoice(voice_);
}

const std::vector<AudioSource*>& AudioSource::All() { return Registry().All(); }

void AudioSource::SetDevice(AudioDevice* device) {
    if (device == gDevice) return;
    // Voices belong to the old device; sources make new ones on demand.
    for (AudioSource* s : Registry().All()) {
        // Old voices have to go before gDevice changes. The playing flags and start times stay, so
        // a playing source goes on counting by the clock and gets a new voice at its next Start.
        if (s->voice_ != AudioDevice::kNoVoice && gDevice && s->voiceDevice_ == gDevice)
            gDevice->DestroyVoice(s->voice_);
        s->voice_ = AudioDevice::kNoVoice;
        s->voiceDevice_ = nullptr;
    }
    gDevice = device;
    // The master volume may have been set while no device was installed, so the new one is given
    // the stored value.
    if (gDevice) gDevice->SetMasterVolume(gMasterVolume);
}

AudioDevice* AudioSource::Device() { return gDevice; }

VoiceParams AudioSource::Params() const {
    VoiceParams p;
    p.loop = loop;
    // Each factor is clamped before multiplying, so a volume of 2 with a mixGain of 0.5 gives 0.5,
    // not 1.
    p.volume = mute ? 0.f : std::clamp(volume, 0.f, 1.f) * std::clamp(mixGain, 0.f, 1.f);
    p.pan = std::clamp(panStereo, -1.f, 1.f);
    p.pitch = pitch;
    return p;
}

AudioDevice::VoiceId AudioSource::Voice() {
    if (!gDevice) return AudioDevice::kNoVoice;
    if (voice_ == AudioDevice::kNoVoice || voiceDevice_ != gDevice) {
        voice_ = gDevice->CreateVoice();
        voiceDevice_ = gDevice;
    }
    return voice_;
}

void AudioSource::Awake() {
    if (playOnAwake && clip) Play();
}

void AudioSource::Play() {
    if (!clip) return;
    // Holds the position left by SetTime or Pause, otherwise 0. Start clears it, so it applies to
    // one Play only.
    const float start = pendingTime_;
    Start(start, VoiceFade{fadeIn, 0.f});
}

void AudioSource::CrossfadeTo(const AudioClipPtr& next, float startTime, float fadeSeconds, float delaySeconds) {
    if (!next) return;
    clip = next;
    Start(std::max(0.f, startTime), VoiceFade{std::max(0.f, fadeSeconds), std::max(0.f, delaySeconds)});
}

void AudioSource::Start(float start, VoiceFade fade) {
    pendingTime_ = 0.f;
    playing_ = true;
    paused_ = false;
    // Backdates the start so that the clock formula in time() yields the right position: starting
    // at 3 s with pitch 2 sets it 1.5 s ago, and 1.5 * 2 is 3. The floor of 0.01 avoids dividing
    // by zero.
    startedAt_ = Time::unscaledTimeAsDouble - start / std::max(0.01f, pitch);
    sent_ = Params();
    if (auto v = Voice(); v != AudioDevice::kNoVoice) gDevice->Play(v, clip, sent_, start, fade);
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    // Must be read before paused_ is set, because time() returns pendingTime_ itself once paused.
    pendingTime_ = time();
    paused_ = true;
    if (voice_ != AudioDevice::kNoVoice && gDevice) gDevice->Pause(voice_, VoiceFade{fadeOut, 0.f});
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    // Shifts the start by the paused position, so the time spent paused does not count as
    // playback.
    startedAt_ = Time::unscaledTimeAsDouble - pendingTime_ / std::max(0.01f, pitch);
    pendingTime_ = 0.f;
    if (voice_ != AudioDevice::kNoVoice && gDevice) gDevice->Resume(voice_, VoiceFade{fadeIn, 0.f});
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    pendingTime_ = 0.f;
    if (voice_ != AudioDevice::kNoVoice && gDevice) gDevice->Stop(voice_, VoiceFade{fadeOut, 0.f});
}

void AudioSource::OnDisable() {
    // A disabled source falls silent, so switching a component or an object off also ends its sound.
    if (playing_) Stop();
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    PlayOneShot(oneShot, volumeScale, panStereo);
}

// Uses the device's one-shot pool instead of this source's voice, so a later Stop or Pause here
// does not reach the sound.
void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale, float pan) {
    if (!oneShot || mute || !gDevice) return;
    gDevice->PlayOneShot(oneShot, std::clamp(volume * volumeScale * std::clamp(mixGain, 0.f, 1.f), 0.f, 1.f),
                         std::clamp(pan, -1.f, 1.f));
}

// playing_ stays true when a clip runs out by itself, so the end is found by asking the voice or,
// without one, by comparing the clock with the clip length.
bool AudioSource::isPlaying() const {
    if (!playing_ || paused_) return false;
    if (voice_ != AudioDevice::kNoVoice && gDevice && voiceDevice_ == gDevice)
        return gDevice->State(voice_) == VoiceState::Playing;
    if (loop || !clip) return playing_;
    return time() < clip->length();
}

float AudioSource::time() const {
    if (!playing_ || paused_) return pendingTime_;
    if (voice_ != AudioDevice::kNoVoice && gDevice && voiceDevice_ == gDevice) return gDevice->GetTime(voice_);
    if (!clip || clip->length() <= 0.f) return 0.f;
    const float t = static_cast<float>((Time::unscaledTimeAsDouble - startedAt_) * pitch);
    // Looping wraps the position, while a single play holds at the end: 5 s into a 2 s clip reads
    // 1 when looping and 2 otherwise.
    return loop ? std::fmod(t, clip->length()) : std::min(t, clip->length());
}

void AudioSource::SetTime(float seconds) {
    seconds = std::max(0.f, seconds);
    if (!playing_ || paused_) {
        pendingTime_ = seconds;
        // Resume takes no position, so a paused voice has to be moved now. A stopped source passes
        // pendingTime_ along at the next Play.
        if (paused_ && voice_ != AudioDevice::kNoVoice && gDevice) gDevice->SetTime(voice_, seconds);
        return;
    }
    startedAt_ = Time::unscaledTimeAsDouble - seconds / std::max(0.01f, pitch);
    if (voice_ != AudioDevice::kNoVoice && gDevice) gDevice->SetTime(voice_, seconds);
}

void AudioSource::LateUpdate() {
    if (voice_ == AudioDevice::kNoVoice || !gDevice || voiceDevice_ != gDevice) return;
    const VoiceParams p = Params();
    // The settings are public fields that can change without a call, so they are compared each
    // frame with what the device last received.
    if (p.loop != sent_.loop || p.volume != sent_.volume || p.pan != sent_.pan || p.pitch != sent_.pitch) {
        gDevice->SetParams(voice_, p);
        sent_ = p;
    }
}

void AudioListener::SetVolume(float v) {
    gMasterVolume = std::clamp(v, 0.f, 1.f);
    if (gDevice) gDevice->SetMasterVolume(gMasterVolume);
}

float AudioListener::volume() { return gMasterVolume; }
