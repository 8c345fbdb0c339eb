/*
 * Takes the place of real audio output in tests: one-shot requests are appended to a public list
 * in call order, while the other playback calls do nothing. A voice reads as stopped at time zero
 * even after Play, so only one-shots leave a trace to check.
 */
#pragma once
// A silent sound device that keeps the names of the one-shot clips it is asked to play.
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioDevice.h"

class EffectLog : public AudioDevice {
public:
    std::vector<std::string> played;
    int Count(std::string_view name) const {
        int n = 0;
        // Whole names are compared, so a clip whose name merely contains this one is not counted.
        for (const auto& p : played) n += p == name ? 1 : 0;
        return n;
    }
    VoiceId CreateVoice() override { return next_++; }
    void DestroyVoice(VoiceId) override {}
    void Play(VoiceId, const AudioClipPtr&, const VoiceParams&, float, VoiceFade) override {}
    void SetParams(VoiceId, const VoiceParams&) override {}
    void Pause(VoiceId, VoiceFade) override {}
    void Resume(VoiceId, VoiceFade) override {}
    void Stop(VoiceId, VoiceFade) override {}
    VoiceState State(VoiceId) const override { return VoiceState::Stopped; }
    float GetTime(VoiceId) const override { return 0.f; }
    void SetTime(VoiceId, float) override {}
    // A null clip adds an entry too, so the list grows by one per call.
    void PlayOneShot(const AudioClipPtr& clip, float, float) override { played.push_back(clip ? clip->name : ""); }
    void SetMasterVolume(float) override {}
    void Update(float) override {}
    bool HasOutput() const override { return false; }

private:
    VoiceId next_ = 1;
};
