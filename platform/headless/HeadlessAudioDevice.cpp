/*
 * Keeps the clocks, fades and play history of sounds without making any sound. Voices live in
 * fixed slots looked up through Find, and calls on an unknown voice do nothing or return defaults.
 * Play, Pause, Resume and Stop only set state and fade values at the present clock; Update then
 * moves positions, fades, one-shots and dying sounds forward. Play and PlayOneShot write to the
 * history once the clip has proved playable, so a refused start leaves no record. A voice that is
 * not stopped holds a playable clip, which SetTime and Update rely on when they read its length.
 */
#include "platform/headless/HeadlessAudioDevice.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/Debug.h"

namespace {

constexpr float kMaxPitch = 10.f;
constexpr std::size_t kNameCapacity = 48;  // most clip names fit, so recycled records rarely grow

// std::clamp would let NaN through, so non-finite values are caught first. Infinity takes the
// fallback as well, not the upper bound: an infinite pitch becomes 1, not 10.
float Clamp(float v, float lo, float hi, float fallback) {
    if (!std::isfinite(v)) return fallback;
    return std::clamp(v, lo, hi);
}

VoiceParams Sanitized(const VoiceParams& p) {
    // Starting from a copy carries the loop flag over unchanged.
    VoiceParams s = p;
    s.volume = Clamp(p.volume, 0.f, 1.f, 1.f);
    s.pan = Clamp(p.pan, -1.f, 1.f, 0.f);
    s.pitch = Clamp(p.pitch, 0.f, kMaxPitch, 1.f);
    return s;
}

// Length and StartTime divide by the sample rate, and looping takes a remainder by the clip's
// length, so neither may be zero. Play and PlayOneShot check this before they use a clip.
bool Playable(const AudioClip* clip) {
    return clip && (clip->channels() == 1 || clip->channels() == 2) && clip->sampleRate() > 0 && clip->FrameCount() > 0;
}

// Where a clip starts from: wrapped when looping, negative when a one-time clip is past its end.
double StartTime(const AudioClip& clip, float time, bool loop) {
    const double length = static_cast<double>(clip.FrameCount()) / clip.sampleRate();
    // Negative and non-finite times count as 0. For a 3-second clip, time 7 gives 1 when looping
    // and -1 when not; time 3 exactly gives 0 and -1.
    const double t = std::isfinite(time) ? std::max(0.0, static_cast<double>(time)) : 0.0;
    if (loop) return std::fmod(t, length);
    return t < length ? t : -1.0;
}

double Length(const AudioClip& clip) { return static_cast<double>(clip.FrameCount()) / clip.sampleRate(); }

// A delay alone counts as a fade: the level holds for the delay and then jumps to its target.
bool Fades(VoiceFade f) { return f.seconds > 0.f || f.delay > 0.f; }
double FadeLength(VoiceFade f) { return std::max(0.0, static_cast<double>(f.delay) + f.seconds); }

}  // namespace

HeadlessAudioDevice::HeadlessAudioDevice() {
    history_.reserve(kHistoryLimit);
    // Every record's name room is made now, so filling the history never allocates mid-run.
    spareNames_.resize(kHistoryLimit);
    for (std::string& name : spareNames_) name.reserve(kNameCapacity);
    // AddTail never goes beyond this capacity, so the list does not grow during a run.
    tails_.reserve(2 * kMaxVoices);
}

HeadlessAudioDevice::Voice* HeadlessAudioDevice::Find(VoiceId voice) { return voices_.Find(voice); }
const HeadlessAudioDevice::Voice* HeadlessAudioDevice::Find(VoiceId voice) const { return voices_.Find(voice); }

AudioDevice::VoiceId HeadlessAudioDevice::CreateVoice() {
    const int slot = voices_.FreeSlot();
    if (slot < 0) return kNoVoice;
    Voice& v = voices_[slot];
    // The generation has to outlive the reset, since a fresh Voice would set it back to 0.
    const uint32_t generation = v.generation;
    v = Voice{};
    v.generation = generation;
    return voices_.Take(slot);
}

void HeadlessAudioDevice::DestroyVoice(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v) return;
    // The sound is cut off with no tail, even in the middle of a fade. The fields left over are
    // cleared when CreateVoice reuses the slot.
    v->inUse = false;
    v->clip.reset();
    v->state = VoiceState::Stopped;
}

void HeadlessAudioDevice::Record(const AudioClip& clip, VoiceId voice, float startTime, const VoiceParams& params,
                                 VoiceFade fade) {
    // When full, the oldest record is rotated to the back and overwritten, reusing its string.
    if (history_.size() < kHistoryLimit) {
        history_.emplace_back().clip = std::move(spareNames_.back());
        spareNames_.pop_back();
    } else
        std::rotate(history_.begin(), history_.begin() + 1, history_.end());
    PlayRecord& r = history_.back();
    // A rotated record still holds its old values, so each field is written again here. assign
    // reuses the string's buffer.
    r.clip.assign(clip.name);
    r.voice = voice;
    r.oneShot = voice == kNoVoice;
    r.at = clock_;
    r.startTime = startTime;
    r.volume = params.volume;
    r.pan = params.pan;
    r.loop = params.loop;
    r.fade = fade;
}

// Starts from the level reached so far, so a resume during a fading pause climbs from there
// without a jump. A 2-second fade gets perSecond 0.5 and is half done after 1 second, not counting
// the delay.
void HeadlessAudioDevice::Ramp(Voice& v, double target, VoiceFade fade) {
    v.target = target;
    if (!Fades(fade)) {
        v.level = target;
        v.wait = 0;
        v.perSecond = 0;
        return;
    }
    v.wait = std::max(0.f, fade.delay);
    v.from = v.level;
    v.progress = 0;
    v.perSecond = fade.seconds > 0.f ? 1.0 / fade.seconds : 0.0;
}

void HeadlessAudioDevice::AddTail(VoiceFade fade) {
    // A tail that finds the list full is dropped; only the FadingOut count notices.
    if (Fades(fade) && tails_.size() < tails_.capacity()) tails_.push_back(FadeLength(fade));
}

void HeadlessAudioDevice::Play(VoiceId voice, const AudioClipPtr& clip, const VoiceParams& params, float time,
                               VoiceFade fade) {
    Voice* v = Find(voice);
    if (!v) return;
    // Read before the state is overwritten below. A voice in a fading pause is Paused but can
    // still be heard, which pauseIn tells.
    const bool sounding = v->state == VoiceState::Playing || v->pauseIn >= 0;
    if (sounding && v->level + v->target > 0) AddTail(fade);  // the old sound hands over
    v->last = {VoiceTransition::Kind::Play, fade, clock_};
    v->clip = clip;
    v->params = Sanitized(params);
    v->state = VoiceState::Stopped;
    v->time = 0;
    v->pauseIn = -1;
    // A faded start climbs from silence whatever level the old sound had, because that sound now
    // fades as a tail of its own.
    v->level = v->target = Fades(fade) ? 0 : 1;
    Ramp(*v, 1, fade);
    // From here on a refused clip leaves the voice stopped, though the clip, parameters and
    // transition have already been replaced.
    if (!Playable(clip.get())) return;
    const double start = StartTime(*clip, time, v->params.loop);
    if (start < 0) return;
    v->time = start;
    v->state = VoiceState::Playing;
    Record(*clip, voice, static_cast<float>(start), v->params, fade);
}

void HeadlessAudioDevice::SetParams(VoiceId voice, const VoiceParams& params) {
    if (Voice* v = Find(voice)) v->params = Sanitized(params);
}

void HeadlessAudioDevice::Pause(VoiceId voice, VoiceFade fade) {
    Voice* v = Find(voice);
    if (!v || v->state != VoiceState::Playing) return;
    v->last = {VoiceTransition::Kind::Pause, fade, clock_};
    v->state = VoiceState::Paused;
    Ramp(*v, 0, fade);
    // With no fade the position holds at once. With one, it moves on for delay plus fade, so a
    // delay of 0.5 and a fade of 1 give 1.5 seconds.
    v->pauseIn = Fades(fade) ? FadeLength(fade) : -1;
}

void HeadlessAudioDevice::Resume(VoiceId voice, VoiceFade fade) {
    Voice* v = Find(voice);
    if (!v || v->state != VoiceState::Paused) return;
    v->last = {VoiceTransition::Kind::Resume, fade, clock_};
    v->state = VoiceState::Playing;
    v->pauseIn = -1;
    Ramp(*v, 1, fade);
}

void HeadlessAudioDevice::Stop(VoiceId voice, VoiceFade fade) {
    Voice* v = Find(voice);
    if (!v) return;
    // Has to come before the state and pauseIn are cleared, as both tell whether there is still a
    // sound to fade.
    if (v->state == VoiceState::Playing || v->pauseIn >= 0) AddTail(fade);
    // Stopping a voice that is already stopped keeps its earlier transition.
    if (v->state != VoiceState::Stopped) v->last = {VoiceTransition::Kind::Stop, fade, clock_};
    v->state = VoiceState::Stopped;
    v->time = 0;
    v->pauseIn = -1;
    v->level = v->target = 0;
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
        // With no free slot, the one-shot that started first is replaced. The counter rises with
        // each start, so two shots in one Update step still have an order.
        if (!chosen || shot.startedAt < chosen->startedAt) chosen = &shot;
    }
    chosen->clip = clip;
    chosen->remaining = Length(*clip);
    chosen->startedAt = ++oneShotCounter_;
    VoiceParams params;
    params.volume = volume;
    params.pan = pan;
    Record(*clip, kNoVoice, 0.f, Sanitized(params), VoiceFade{});
}

int HeadlessAudioDevice::ActiveOneShots() const {
    return static_cast<int>(
        std::count_if(oneShots_.begin(), oneShots_.end(), [](const OneShot& s) { return s.clip != nullptr; }));
}

void HeadlessAudioDevice::SetMasterVolume(float volume) { master_ = Clamp(volume, 0.f, 1.f, 1.f); }

void HeadlessAudioDevice::Update(float unscaledDeltaTime) {
    // Such a step changes nothing, so the clock never runs backwards or turns into NaN.
    if (!std::isfinite(unscaledDeltaTime) || unscaledDeltaTime <= 0.f) return;
    const double dt = unscaledDeltaTime;
    clock_ += dt;
    for (auto& v : voices_.All()) {
        if (!v.inUse) continue;
        // The fade: wait, then move toward the target.
        double left = dt;
        // Time left over from the delay goes to the fade in the same step: with 0.1 s to wait and
        // a step of 0.25 s, the fade moves by 0.15 s.
        const double waited = std::min(v.wait, left);
        v.wait -= waited;
        left -= waited;
        if (left > 0 && v.level != v.target) {
            // perSecond is 0 for a delay without a fade, which then finishes at once.
            v.progress = v.perSecond > 0 ? std::min(1.0, v.progress + v.perSecond * left) : 1.0;
            // Raised cosine: progress 0.25 gives about 0.15 and 0.5 gives 0.5, so the fade starts
            // and ends gently.
            const double shape = 0.5 - 0.5 * std::cos(std::numbers::pi * v.progress);
            v.level = v.progress >= 1.0 ? v.target : v.from + (v.target - v.from) * shape;
        }
        const bool dyingPause = v.pauseIn >= 0;
        if (v.state != VoiceState::Playing && !dyingPause) continue;
        const double length = Length(*v.clip);
        // The last step of a fading pause counts only up to the moment the sound dies, so the held
        // position does not depend on the step size. Pitch scales the position but not the fade.
        v.time += (dyingPause ? std::min(dt, v.pauseIn) : dt) * v.params.pitch;
        if (dyingPause) {
            v.pauseIn -= dt;
            if (v.pauseIn <= 0) v.pauseIn = -1;
        }
        if (v.time < length) continue;
        if (v.params.loop) {
            // The remainder keeps the overshoot, even when one step covers several loops.
            v.time = std::fmod(v.time, length);
        } else {
            v.state = VoiceState::Stopped;
            v.time = 0;
            v.pauseIn = -1;
        }
    }
    for (std::size_t i = 0; i < tails_.size();) {
        tails_[i] -= dt;
        if (tails_[i] <= 0) {
            // The last tail fills the gap, and i stays put so that the moved one is also stepped.
            // The order of tails does not matter.
            tails_[i] = tails_.back();
            tails_.pop_back();
        } else {
            ++i;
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

float HeadlessAudioDevice::Level(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && v->state != VoiceState::Stopped ? static_cast<float>(v->level) : 0.f;
}

VoiceTransition HeadlessAudioDevice::LastTransition(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->last : VoiceTransition{};
}
