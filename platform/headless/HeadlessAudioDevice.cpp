#include "platform/headless/HeadlessAudioDevice.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Debug.h"

namespace {

constexpr float kMaxPitch = 10.f;
constexpr std::size_t kNameCapacity =
    48;  // most clip names fit, so recycled records rarely grow  // voice id = generation << 8 | slot

float Clamp(float v, float lo, float hi, float fallback) {
    if (!std::isfinite(v)) return fallback;
    return std::clamp(v, lo, hi);
}

VoiceParams Sanitized(const VoiceParams& p) {
    VoiceParams s = p;
    s.volume = Clamp(p.volume, 0.f, 1.f, 1.f);
    s.pan = Clamp(p.pan, -1.f, 1.f, 0.f);
    s.pitch = Clamp(p.pitch, 0.f, kMaxPitch, 1.f);
    return s;
}

bool Playable(const AudioClip* clip) {
    return clip && (clip->channels() == 1 || clip->channels() == 2) && clip->sampleRate() > 0 && clip->FrameCount() > 0;
}

// Where a clip starts from: wrapped when looping, negative when a one-time clip is past its end.
double StartTime(const AudioClip& clip, float time, bool loop) {
    const double length = static_cast<double>(clip.FrameCount()) / clip.sampleRate();
    const double t = std::isfinite(time) ? std::max(0.0, static_cast<double>(time)) : 0.0;
    if (loop) return std::fmod(t, length);
    return t < length ? t : -1.0;
}

double Length(const AudioClip& clip) { return static_cast<double>(clip.FrameCount()) / clip.sampleRate(); }

}  // namespace

HeadlessAudioDevice::HeadlessAudioDevice() { history_.reserve(kHistoryLimit); }

HeadlessAudioDevice::Voice* HeadlessAudioDevice::Find(VoiceId voice) { return voices_.Find(voice); }
const HeadlessAudioDevice::Voice* HeadlessAudioDevice::Find(VoiceId voice) const { return voices_.Find(voice); }

AudioDevice::VoiceId HeadlessAudioDevice::CreateVoice() {
    const int slot = voices_.FreeSlot();
    if (slot < 0) return kNoVoice;
    Voice& v = voices_[slot];
    const uint32_t generation = v.generation;
    v = Voice{};
    v.generation = generation;
    return voices_.Take(slot);
}

void HeadlessAudioDevice::DestroyVoice(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v) return;
    v->inUse = false;
    v->clip.reset();
    v->state = VoiceState::Stopped;
}

void HeadlessAudioDevice::Record(const AudioClip& clip, VoiceId voice, float startTime, const VoiceParams& params) {
    // When full, the oldest record is rotated to the back and overwritten, reusing its string.
    if (history_.size() < kHistoryLimit)
        history_.emplace_back().clip.reserve(kNameCapacity);
    else
        std::rotate(history_.begin(), history_.begin() + 1, history_.end());
    PlayRecord& r = history_.back();
    r.clip.assign(clip.name);
    r.voice = voice;
    r.oneShot = voice == kNoVoice;
    r.at = clock_;
    r.startTime = startTime;
    r.volume = params.volume;
    r.pan = params.pan;
    r.loop = params.loop;
}

void HeadlessAudioDevice::Play(VoiceId voice, const AudioClipPtr& clip, const VoiceParams& params, float time) {
    Voice* v = Find(voice);
    if (!v) return;
    v->clip = clip;
    v->params = Sanitized(params);
    v->state = VoiceState::Stopped;
    v->time = 0;
    if (!Playable(clip.get())) return;
    const double start = StartTime(*clip, time, v->params.loop);
    if (start < 0) return;
    v->time = start;
    v->state = VoiceState::Playing;
    Record(*clip, voice, static_cast<float>(start), v->params);
}

void HeadlessAudioDevice::SetParams(VoiceId voice, const VoiceParams& params) {
    if (Voice* v = Find(voice)) v->params = Sanitized(params);
}

void HeadlessAudioDevice::Pause(VoiceId voice) {
    Voice* v = Find(voice);
    if (v && v->state == VoiceState::Playing) v->state = VoiceState::Paused;
}

void HeadlessAudioDevice::Resume(VoiceId voice) {
    Voice* v = Find(voice);
    if (v && v->state == VoiceState::Paused) v->state = VoiceState::Playing;
}

void HeadlessAudioDevice::Stop(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v) return;
    v->state = VoiceState::Stopped;
    v->time = 0;
}

VoiceState HeadlessAudioDevice::State(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->state : VoiceState::Stopped;
}

float HeadlessAudioDevice::GetTime(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && v->state != VoiceState::Stopped ? static_cast<float>(v->time) : 0.f;
}

void HeadlessAudioDevice::SetTime(VoiceId voice, float time) {
    Voice* v = Find(voice);
    if (!v || v->state == VoiceState::Stopped) return;
    const double t = StartTime(*v->clip, time, v->params.loop);
    if (t < 0) {
        v->state = VoiceState::Stopped;  // past the end of a one-time clip: it has finished
        v->time = 0;
    } else {
        v->time = t;
    }
}

void HeadlessAudioDevice::PlayOneShot(const AudioClipPtr& clip, float volume, float pan) {
    if (!Playable(clip.get())) return;
    OneShot* chosen = nullptr;
    for (auto& shot : oneShots_) {
        if (!shot.clip) {
            chosen = &shot;
            break;
        }
        if (!chosen || shot.startedAt < chosen->startedAt) chosen = &shot;
    }
    chosen->clip = clip;
    chosen->remaining = Length(*clip);
    chosen->startedAt = ++oneShotCounter_;
    VoiceParams params;
    params.volume = volume;
    params.pan = pan;
    Record(*clip, kNoVoice, 0.f, Sanitized(params));
}

int HeadlessAudioDevice::ActiveOneShots() const {
    return static_cast<int>(
        std::count_if(oneShots_.begin(), oneShots_.end(), [](const OneShot& s) { return s.clip != nullptr; }));
}

void HeadlessAudioDevice::SetMasterVolume(float volume) { master_ = Clamp(volume, 0.f, 1.f, 1.f); }

void HeadlessAudioDevice::Update(float unscaledDeltaTime) {
    if (!std::isfinite(unscaledDeltaTime) || unscaledDeltaTime <= 0.f) return;
    const double dt = unscaledDeltaTime;
    clock_ += dt;
    for (auto& v : voices_.All()) {
        if (!v.inUse || v.state != VoiceState::Playing) continue;
        const double length = Length(*v.clip);
        v.time += dt * v.params.pitch;
        if (v.time < length) continue;
        if (v.params.loop) {
            v.time = std::fmod(v.time, length);
        } else {
            v.state = VoiceState::Stopped;
            v.time = 0;
        }
    }
    for (auto& shot : oneShots_) {
        if (!shot.clip) continue;
        shot.remaining -= dt;
        if (shot.remaining <= 0) shot.clip.reset();
    }
}

AudioClipPtr HeadlessAudioDevice::Clip(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->clip : nullptr;
}

VoiceParams HeadlessAudioDevice::Params(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->params : VoiceParams{};
}
