/*
 * Advances named clips and blends them onto transforms. A single system ticks the enabled
 * components after the frame's update. A tick first moves the states' fades, clocks and events on,
 * then turns the playing states' tracks into one pose. States of a component meet in shared
 * channels, one per path and property, where their weighted values are summed layer by layer
 * before a single write to the transform. Channels also remember the last write, so the next blend
 * starts from the property's own value and not from the previous blend. A state that reaches its
 * end is stopped only after that write.
 */
#include "engine/animation/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace {

// Runs every Animation after the tweens, so a pose tweened and animated shows the animation.
class AnimationSystem final : public EngineSystem {
public:
    AnimationSystem() {
        order = 10;
        animations_.reserve(64);
    }

    static AnimationSystem& Get() {
        // The second static exists for its initialiser: the comma expression registers the system
        // once, on the first call, which comes from the first Animation constructed.
        static AnimationSystem system;
        static const bool registered = (World::RegisterSystem(&system), true);
        (void)registered;
        return system;
    }

    void Add(Animation* a) { animations_.push_back(a); }
    void Remove(Animation* a) {
        // Left as a hole while a pass runs (an event may destroy things), swept afterwards.
        for (auto& p : animations_)
            if (p == a) p = nullptr;
        // Erasing during a pass would shift later entries down under the loop's index, and one of
        // them would miss its tick.
        if (!updating_) std::erase(animations_, nullptr);
    }

    void AfterUpdate() override {
        updating_ = true;
        const float dt = Time::deltaTime;
        // Walks by index and reads the size again each round, because an event may construct an
        // Animation, which appends here and can reallocate the vector.
        for (std::size_t i = 0; i < animations_.size(); ++i)
            if (Animation* a = animations_[i]; a && a->isActiveAndEnabled() && !a->gameObject()->IsDestroyPending())
                a->Tick(dt);
        updating_ = false;
        std::erase(animations_, nullptr);
    }

private:
    std::vector<Animation*> animations_;
    bool updating_ = false;
};

// q and -q are the same rotation, but summing them cancels: identity and its negative at 0.5 each
// give zero. Flipping q to the reference's side keeps weighted sums meaningful.
Quaternion Aligned(const Quaternion& q, const Quaternion& reference) { return glm::dot(q, reference) < 0.f ? -q : q; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// State

void AnimationState::SetTime(float seconds) {
    // The time is not clamped or wrapped here; that happens when it is sampled. The flag makes the
    // next Advance skip both its time step and its events, so a jump fires nothing it passes over.
    time_ = seconds;
    timeSet_ = true;
}

// Not wrapped: a looping 2 s clip at time 5 gives 2.5. A state with no clip or a zero length gives
// 0.
float AnimationState::normalizedTime() const {
    const float len = length();
    return len > 0.f ? time_ / len : 0.f;
}

void AnimationState::SetNormalizedTime(float t) { SetTime(t * length()); }

WrapMode AnimationState::EffectiveWrapMode() const {
    // The state's own setting wins over the clip's. If the clip says Default as well, Advance
    // treats it like Once.
    if (wrapMode != WrapMode::Default) return wrapMode;
    return clip_ ? clip_->wrapMode : WrapMode::Once;
}

// ---------------------------------------------------------------------------------------------
// Component

Animation::Animation() {
    states_.reserve(4);
    order_.reserve(8);
    // The system holds a raw pointer, so the destructor has to take it out again.
    AnimationSystem::Get().Add(this);
}

Animation::~Animation() { AnimationSystem::Get().Remove(this); }

void Animation::Start() {
    if (playAutomatically && clip) Play();
}

void Animation::AddClip(std::shared_ptr<AnimationClip> newClip) {
    if (!newClip) {
        Debug::LogWarning("Animation: AddClip was given no clip");
        return;
    }
    // The name is copied first: inside the call, newClip could already be moved from, and empty,
    // by the time its name was read.
    std::string clipName = newClip->name;
    AddClip(std::move(newClip), std::move(clipName));
}

void Animation::AddClip(std::shared_ptr<AnimationClip> newClip, std::string clipName) {
    if (!newClip) {
        Debug::LogWarning("Animation: AddClip was given no clip for '" + clipName + "'");
        return;
    }
    if (AnimationState* s = Find(clipName)) {
        s->clip_ = std::move(newClip);
        // Forces a new Bind before the next pose, since the new clip's tracks may differ. Time,
        // weight and the playing flag are kept, so a playing state carries on with the new clip.
        s->boundClip_ = nullptr;
        return;
    }
    auto s = std::make_unique<AnimationState>();
    s->name_ = std::move(clipName);
    s->clip_ = std::move(newClip);
    // The counter only grows, so the order of adding stays a valid tie-break within a layer after
    // states are removed.
    s->order_ = nextOrder_++;
    states_.push_back(std::move(s));
}

void Animation::RemoveClip(std::string_view clipName) {
    if (ticking_) {
        // An event is running inside this component's step: drop the state once the step ends.
        if (AnimationState* s = Find(clipName)) {
            // The running Tick may still hold a reference to this state, so it is emptied, not
            // erased. Without a clip, Advance and WritePose pass it over; with its name cleared,
            // the same name can be added again as a new state.
            StopState(*s);
            s->clip_.reset();
            s->name_.clear();
            removeLater_ = true;
        }
        return;
    }
    std::erase_if(states_, [clipName](const std::unique_ptr<AnimationState>& s) { return s->name_ == clipName; });
}

AnimationState* Animation::Find(std::string_view clipName) const {
    for (const auto& s : states_)
        if (s->name_ == clipName) return s.get();
    return nullptr;
}

AnimationState* Animation::GetState(std::string_view clipName) { return Find(clipName); }

AnimationState& Animation::operator[](std::string_view clipName) {
    if (AnimationState* s = Find(clipName)) return *s;
    Debug::Log("Animation: no clip named '" + std::string(clipName) + "' on '" + gameObject()->name + "'");
    // Reset on each miss, so settings written through an earlier unknown name do not show up here.
    // All misses share this one object.
    detached_ = AnimationState{};
    return detached_;
}

// Resets playback only: weight, speed and layer stay, and so does the pose already on the
// transforms. Setting fromStart_ lets an event at time 0 fire on the next play.
void Animation::StopState(AnimationState& s) {
    s.enabled = false;
    s.time_ = 0.f;
    s.timeSet_ = false;
    s.finishing_ = false;
    s.fading_ = false;
    s.stopAfterFade_ = false;
    s.fromStart_ = true;
}

bool Animation::Play() {
    if (!clip) {
        Debug::Log("Animation: '" + gameObject()->name + "' has no default clip to play");
        return false;
    }
    // The lookup is by name, so if another clip was already added under this name, that one plays.
    if (!Find(clip->name)) AddClip(clip);
    return Play(clip->name);
}

bool Animation::Play(std::string_view clipName, PlayMode mode) {
    AnimationState* s = Find(clipName);
    if (!s) {
        Debug::Log("Animation: no clip named '" + std::string(clipName) + "' on '" + gameObject()->name + "'");
        return false;
    }
    for (const auto& o : states_)
        if (o.get() != s && o->enabled && (mode == PlayMode::StopAll || o->layer == s->layer)) StopState(*o);
    // A running state keeps its time, so calling Play every frame does not restart it. One that
    // ended earlier in this tick counts as stopped; clearing finishing_ keeps WritePose from
    // switching it off again. Negative speed starts at the end: a 2 s clip begins at 2 and runs
    // down to 0.
    if (!s->enabled || s->finishing_) {
        StopState(*s);
        s->time_ = s->speed < 0.f ? s->length() : 0.f;
    }
    s->enabled = true;
    s->weight = 1.f;
    // Cancels a fade-out begun by CrossFade, which would otherwise take the weight to 0 and stop
    // the state.
    s->fading_ = false;
    s->stopAfterFade_ = false;
    return true;
}

bool Animation::CrossFade(std::string_view clipName, float fadeLength, PlayMode mode) {
    // Written as a negation so that NaN also takes this path, along with zero and negative
    // lengths; the divisions below need a positive length.
    if (!(fadeLength > 0.f)) return Play(clipName, mode);
    AnimationState* s = Find(clipName);
    if (!s) {
        Debug::Log("Animation: no clip named '" + std::string(clipName) + "' on '" + gameObject()->name + "'");
        return false;
    }
    // Only a stopped or just ended state starts from weight 0. One still playing fades on from its
    // current weight, so reversing a fade halfway does not jump.
    if (!s->enabled || s->finishing_) {
        StopState(*s);
        s->time_ = s->speed < 0.f ? s->length() : 0.f;
        s->weight = 0.f;
        s->enabled = true;
    }
    s->fading_ = true;
    s->stopAfterFade_ = false;
    s->fadeTarget_ = 1.f;
    // Weight per second for a full 0 to 1 fade. With a length of 0.3 s, a state already at 0.5
    // arrives after 0.15 s.
    s->fadeSpeed_ = 1.f / fadeLength;
    for (const auto& o : states_) {
        if (o.get() == s || !o->enabled || (mode == PlayMode::StopSameLayer && o->layer != s->layer)) continue;
        o->fading_ = true;
        o->stopAfterFade_ = true;
        o->fadeTarget_ = 0.f;
        o->fadeSpeed_ = 1.f / fadeLength;
    }
    return true;
}

void Animation::Stop() {
    for (const auto& s : states_) StopState(*s);
}

void Animation::Stop(std::string_view clipName) {
    if (AnimationState* s = Find(clipName)) StopState(*s);
}

void Animation::Rewind() {
    for (const auto& s : states_) s->SetTime(0.f);
}

void Animation::Rewind(std::string_view clipName) {
    if (AnimationState* s = Find(clipName)) s->SetTime(0.f);
}

bool Animation::IsPlaying(std::string_view clipName) const {
    const AnimationState* s = Find(clipName);
    return s && s->enabled;
}

bool Animation::isPlaying() const {
    for (const auto& s : states_)
        if (s->enabled) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Binding tracks to transforms

void Animation::Bind(AnimationState& s) {
    // Tracks with the same path and property share a channel, even across clips, which is what
    // lets their values blend. Indices are stored because channels_ may reallocate as it grows.
    s.boundClip_ = s.clip_.get();
    s.channels_.assign(s.clip_->tracks.size(), -1);
    for (std::size_t i = 0; i < s.clip_->tracks.size(); ++i) {
        const AnimationTrack& track = s.clip_->tracks[i];
        int index = -1;
        for (std::size_t c = 0; c < channels_.size(); ++c)
            if (channels_[c].path == track.path && channels_[c].property == track.property) index = static_cast<int>(c);
        if (index < 0) {
            Channel& c = channels_.emplace_back();
            c.path = track.path;
            c.property = track.property;
            index = static_cast<int>(channels_.size() - 1);
        }
        s.channels_[i] = index;
    }
}

Transform* Animation::Resolve(Channel& c) {
    if (Transform* t = c.target.get()) return t;
    // An empty path means the component's own transform. A failed lookup is tried again on later
    // writes, but warned about only once per channel.
    Transform* t = c.path.empty() ? transform() : transform()->Find(c.path);
    if (!t) {
        if (!c.missingLogged)
            Debug::LogWarning("Animation: '" + gameObject()->name + "' has no child '" + c.path + "' to animate");
        c.missingLogged = true;
        return nullptr;
    }
    c.target = Ref<Transform>(t);
    // The remembered values belong to the former target; the new one's current value must count as
    // its own.
    c.hasLast = false;
    return t;
}

// ---------------------------------------------------------------------------------------------
// The frame

void Animation::Tick(float deltaTime) {
    ticking_ = true;
    // An event may call AddClip and grow states_, hence the index. The states live behind
    // unique_ptr, so the reference passed to Advance survives the growth.
    for (std::size_t i = 0; i < states_.size(); ++i) Advance(*states_[i], deltaTime);
    WritePose();
    ticking_ = false;
    if (removeLater_) {
        removeLater_ = false;
        std::erase_if(states_, [](const std::unique_ptr<AnimationState>& s) { return !s->clip_; });
    }
}

void Animation::Sample() {
    // Only sample times are recomputed: no fades, no events, and no check for the end of a Once
    // clip.
    for (const auto& s : states_) {
        if (!s->enabled) continue;
        const float len = s->length();
        const WrapMode m = s->EffectiveWrapMode();
        s->sampleTime_ = m == WrapMode::Loop       ? Mathf::Repeat(s->time_, len)
                         : m == WrapMode::PingPong ? Mathf::PingPong(s->time_, len)
                                                   : Mathf::Clamp(s->time_, 0.f, len);
    }
    WritePose();
}

void Animation::Advance(AnimationState& s, float dt) {
    if (!s.enabled || !s.clip_) return;
    if (s.fading_) {
        // The equality test below relies on MoveTowards landing exactly on the target.
        s.weight = Mathf::MoveTowards(s.weight, s.fadeTarget_, s.fadeSpeed_ * dt);
        if (s.weight == s.fadeTarget_) {
            s.fading_ = false;
            if (s.stopAfterFade_) {
                StopState(s);
                return;
            }
        }
    }
    const float before = s.time_;
    if (s.timeSet_)
        s.timeSet_ = false;
    else {
        // time_ keeps growing past the clip's length when looping; FireEvents uses the unwrapped
        // value to tell which repeats a step crossed. Events fire only when playing forwards.
        s.time_ += dt * s.speed;
        if (s.speed > 0.f) FireEvents(s, before, s.time_);
        if (!s.enabled) return;  // an event stopped it
    }
    s.fromStart_ = false;

    const float len = s.length();
    switch (s.EffectiveWrapMode()) {
        case WrapMode::Loop:
            s.sampleTime_ = Mathf::Repeat(s.time_, len);
            break;
        case WrapMode::PingPong:
            s.sampleTime_ = Mathf::PingPong(s.time_, len);
            break;
        case WrapMode::ClampForever:
            s.sampleTime_ = Mathf::Clamp(s.time_, 0.f, len);
            break;
        default:
            // A 1 s clip at 0.98 stepped by 0.03 reaches 1.01, is sampled at 1.0 and marked
            // finishing; WritePose shows that frame and then stops the state.
            s.sampleTime_ = Mathf::Clamp(s.time_, 0.f, len);
            // Shows its last frame once, then stops.
            s.finishing_ = s.speed >= 0.f ? s.time_ >= len : s.time_ <= 0.f;
            break;
    }
}

void Animation::FireEvents(AnimationState& s, float from, float to) {
    const std::shared_ptr<AnimationClip> keep = s.clip_;  // an event may replace the state's clip
    const AnimationClip& played = *keep;
    if (played.events.empty() || !(to > from)) return;
    const float len = played.length;
    const WrapMode mode = s.EffectiveWrapMode();
    const bool includeFrom = s.fromStart_;
    // The window excludes its start and includes its end, so an event exactly on a frame boundary
    // is not fired by both frames. The first step after a start includes the start, for events at
    // time 0.
    auto fire = [&](float at) { return (includeFrom ? at >= from : at > from) && at <= to; };
    // Events may change the clip or this component: index and re-check as we go.
    auto run = [&](float offset, bool mirrored) {
        for (std::size_t i = 0; i < played.events.size() && s.enabled; ++i) {
            // On the way back, an event at 0.5 in a 2 s PingPong clip falls at 4 - 0.5 = 3.5
            // within the 4 s period.
            const float at = offset + (mirrored ? 2.f * len - played.events[i].time : played.events[i].time);
            if (fire(at) && played.events[i].function) {
                auto fn = played.events[i].function;  // a copy: the event may edit the clip
                fn(*gameObject());
            }
        }
    };
    if (mode == WrapMode::Loop || mode == WrapMode::PingPong) {
        if (len <= 0.f) return;
        const float period = mode == WrapMode::PingPong ? 2.f * len : len;
        const int first = static_cast<int>(std::floor(from / period));
        // Looping a 1 s clip from 0.9 to 1.1 covers repeats 0 and 1, so an event at 0.05 fires at
        // 1.05. The cap bounds the work when a long step meets a very short clip; repeats beyond
        // it fire nothing.
        const int last = std::min(first + 64, static_cast<int>(std::floor(to / period)));
        for (int k = first; k <= last && s.enabled; ++k) {
            run(k * period, false);
            if (mode == WrapMode::PingPong) run(k * period, true);
        }
    } else {
        run(0.f, false);
    }
}

void Animation::WritePose() {
    bool any = false;
    for (const auto& s : states_) any = any || (s->enabled && s->clip_);
    if (!any) return;

    // Binding comes before the reset below because it may add channels.
    for (const auto& s : states_)
        if (s->enabled && s->clip_ && s->boundClip_ != s->clip_.get()) Bind(*s);
    for (Channel& c : channels_) {
        c.used = c.layerSum = c.singleWeight = 0.f;
        c.contributors = 0;
        c.sum = Vector3(0.f);
        // A weighted sum has to start from zero, as identity would pull the result towards itself.
        // qadd is a product, so it does start from identity.
        c.qsum = Quaternion(0, 0, 0, 0);
        c.additive = false;
        c.add = Vector3(0.f);
        c.qadd = Quaternion(1, 0, 0, 0);
    }

    // Blend states, highest layer first (then in the order they were added).
    order_.clear();
    for (const auto& s : states_)
        if (s->enabled && s->clip_ && s->blendMode == AnimationBlendMode::Blend && s->weight > 0.f)
            order_.push_back(s.get());
    std::sort(order_.begin(), order_.end(), [](const AnimationState* a, const AnimationState* b) {
        return a->layer != b->layer ? a->layer > b->layer : a->order_ < b->order_;
    });
    for (std::size_t g = 0; g < order_.size();) {
        std::size_t end = g;
        while (end < order_.size() && order_[end]->layer == order_[g]->layer) ++end;
        // The whole layer's demand per channel must be known before any state is accumulated, as
        // Accumulate scales by it.
        for (std::size_t i = g; i < end; ++i)
            for (int ch : order_[i]->channels_) channels_[ch].layerSum += order_[i]->weight;
        for (std::size_t i = g; i < end; ++i) {
            const AnimationState& s = *order_[i];
            for (std::size_t k = 0; k < s.channels_.size(); ++k)
                Accumulate(channels_[s.channels_[k]], s.clip_->tracks[k], s.sampleTime_, s.weight);
        }
        for (Channel& c : channels_) {
            // Raised only after the whole layer, so its states all share the same remainder.
            // Capping at what is left keeps used from passing 1.
            c.used += std::min(c.layerSum, 1.f - c.used);
            c.layerSum = 0.f;
        }
        g = end;
    }

    // Additive states, lowest layer first.
    order_.clear();
    for (const auto& s : states_)
        if (s->enabled && s->clip_ && s->blendMode == AnimationBlendMode::Additive && s->weight > 0.f)
            order_.push_back(s.get());
    // The order matters for rotations, whose deltas are multiplied and do not commute.
    std::sort(order_.begin(), order_.end(), [](const AnimationState* a, const AnimationState* b) {
        return a->layer != b->layer ? a->layer < b->layer : a->order_ < b->order_;
    });
    for (const AnimationState* s : order_)
        for (std::size_t k = 0; k < s->channels_.size(); ++k)
            AccumulateAdditive(channels_[s->channels_[k]], s->clip_->tracks[k], s->sampleTime_, s->weight);

    for (Channel& c : channels_)
        if (c.used > 0.f || c.additive) Write(c);

    for (const auto& s : states_)
        if (s->finishing_) StopState(*s);
}

void Animation::Accumulate(Channel& c, const AnimationTrack& track, float t, float w) {
    const float remaining = 1.f - c.used;
    if (remaining <= 0.f || c.layerSum <= 0.f) return;
    // If higher layers took 0.6 and two states here ask for 0.5 each, 0.4 remains for a demand of
    // 1.0, so each gets 0.5 * 0.4 / 1.0 = 0.2.
    const float ew = c.layerSum > remaining ? w * remaining / c.layerSum : w;
    const Vector3 v = track.Evaluate(t);
    ++c.contributors;
    c.singleWeight = ew;
    if (c.property == AnimProperty::LocalRotation) {
        Quaternion q = Quat::Euler(v);
        if (c.contributors > 1) q = Aligned(q, c.qsum);
        c.qsingle = q;
        c.qsum += q * ew;
    } else {
        c.single = v;
        c.sum += v * ew;
    }
}

void Animation::AccumulateAdditive(Channel& c, const AnimationTrack& track, float t, float w) {
    const Vector3 v = track.Evaluate(t);
    const Vector3 v0 = track.FirstValue();
    c.additive = true;
    if (c.property == AnimProperty::LocalRotation) {
        // The change is relative to the first key and applied in local space: from 30 to 50
        // degrees about one axis gives a 20 degree turn. Weight scales it by slerping from
        // identity.
        Quaternion delta = glm::inverse(Quat::Euler(v0)) * Quat::Euler(v);
        if (w != 1.f) delta = Quat::Slerp(Quat::identity, delta, w);
        c.qadd = c.qadd * delta;
    } else {
        // From (0, 1, 0) at the first key to (0, 3, 0) now, weight 0.5 adds (0, 1, 0).
        c.add += (v - v0) * w;
    }
}

void Animation::Write(Channel& c) {
    Transform* tr = Resolve(c);
    if (!tr) return;
    // The property's own value: what someone else wrote since our last frame, else what it was
    // before our blend (while blending) or the pose we last left (once no blend state plays).
    const bool ours = c.hasLast;
    // The tolerance absorbs rounding in summed weights. A lone state at exactly weight 1 bypasses
    // the sums, so its value is written unaltered.
    const bool full = c.used >= 1.f - 1e-6f;
    const bool exactSingle = c.contributors == 1 && c.singleWeight == 1.f;
    if (c.property == AnimProperty::LocalRotation) {
        const Quaternion cur = tr->localRotation();
        // If the transform still holds what was last written, the stored value is used, so neither
        // the blend nor the additive turn builds on its own output.
        const Quaternion own = ours && cur == c.qlastWritten ? (c.used > 0.f ? c.qlastOwn : c.qlastPose) : cur;
        Quaternion pose = own;
        if (exactSingle)
            pose = c.qsingle;
        else if (full)
            pose = glm::normalize(c.qsum);
        else if (c.used > 0.f)
            pose = glm::normalize(c.qsum + Aligned(own, c.qsum) * (1.f - c.used));
        tr->SetLocalRotation(c.additive ? pose * c.qadd : pose);
        c.qlastOwn = own;
        c.qlastPose = pose;
        // Read back, not copied from the pose, so next frame's exact comparison holds even if the
        // setter adjusts the value.
        c.qlastWritten = tr->localRotation();
    } else {
        const bool scale = c.property == AnimProperty::LocalScale;
        const Vector3 cur = scale ? tr->localScale() : tr->localPosition();
        // Without this, an own value of 0 blended at 0.5 towards 10 would creep through 5, 7.5 and
        // 8.75; with it the result stays at 5.
        const Vector3 own = ours && cur == c.lastWritten ? (c.used > 0.f ? c.lastOwn : c.lastPose) : cur;
        Vector3 pose = own;
        if (exactSingle)
            pose = c.single;
        else if (full)
            pose = c.sum;
        else if (c.used > 0.f)
            pose = c.sum + own * (1.f - c.used);
        const Vector3 out = c.additive ? pose + c.add : pose;
        if (scale)
            tr->SetLocalScale(out);
        else
            tr->SetLocalPosition(out);
        c.lastOwn = own;
        // Kept without the additive part, so once only additive states play, their offset is added
        // to this pose afresh each frame.
        c.lastPose = pose;
        c.lastWritten = out;
    }
    c.hasLast = true;
}
