/*
 * Builds keyframe and event lists in time order and samples a track between its keys. AddKey and
 * SetInterpolation go through Track, which makes the track on first use. Evaluate finds its keys
 * by binary search, so it depends on the order AddKey keeps.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>

Vector3 AnimationTrack::Evaluate(float time) const {
    if (keys.empty()) return Vector3(0.f);
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // A time that passes both checks above lies strictly between the first and last key, so next
    // and the key before it both exist.
    const auto next =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    if (interpolation == Interpolation::Step) return a.value;
    const float span = b.time - a.time;
    float u = span > 0.f ? (time - a.time) / span : 1.f;
    // Flattens the slope at both keys: a quarter of the way from 0 to 90, u drops from 0.25 to
    // 0.15625, giving about 14.1 instead of 22.5.
    if (interpolation == Interpolation::Smooth) u = u * u * (3.f - 2.f * u);
    return a.value + (b.value - a.value) * u;
}

AnimationClip::AnimationClip(std::string clipName, float clipLength, WrapMode mode)
    : name(std::move(clipName)),
      length(std::max(0.f, clipLength)),
      wrapMode(mode == WrapMode::Default ? WrapMode::Once : mode) {}

// The reference points into the tracks vector, so adding another track may invalidate it.
AnimationTrack& AnimationClip::Track(std::string_view path, AnimProperty property) {
    for (AnimationTrack& t : tracks)
        if (t.path == path && t.property == property) return t;
    AnimationTrack& t = tracks.emplace_back();
    t.path = std::string(path);
    t.property = property;
    return t;
}

AnimationClip& AnimationClip::AddKey(std::string_view path, AnimProperty property, float time, const Vector3& value) {
    time = std::max(0.f, time);
    auto& keys = Track(path, property).keys;
    auto it = std::lower_bound(keys.begin(), keys.end(), time, [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keys.end() && it->time == time)
        it->value = value;
    else
        keys.insert(it, Keyframe{time, value});
    length = std::max(length, time);
    return *this;
}

AnimationClip& AnimationClip::SetInterpolation(std::string_view path, AnimProperty property,
                                               Interpolation interpolation) {
    Track(path, property).interpolation = interpolation;
    return *this;
}

AnimationClip& AnimationClip::AddEvent(float time, std::function<void(GameObject&)> function) {
    time = std::max(0.f, time);
    // upper_bound places the new event after those with an equal time, so they keep the order they
    // were added in.
    auto it = std::upper_bound(events.begin(), events.end(), time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events.insert(it, AnimationEvent{time, std::move(function)});
    length = std::max(length, time);
    return *this;
}
