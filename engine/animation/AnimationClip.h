#pragma once
// A keyframed clip of transform tracks, built in code and shared between Animation components.
//
//   auto clip = std::make_shared<AnimationClip>("Open", 1.f, WrapMode::Once);
//   clip->AddKey("Door", AnimProperty::LocalRotation, 0.f, {0, 0, 0});
//   clip->AddKey("Door", AnimProperty::LocalRotation, 1.f, {0, 90, 0});
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/MathTypes.h"

class GameObject;

enum class WrapMode {
    Default,       // on a state: use the clip's mode
    Once,          // plays to the end, then stops
    Loop,          // wraps to the start
    PingPong,      // plays forward and back
    ClampForever,  // holds the last frame and keeps playing
};

enum class AnimProperty {
    LocalPosition,
    LocalRotation,  // keyed as Euler angles in degrees, so a track may turn past 180
    LocalScale,
};

enum class Interpolation {
    Linear,
    Smooth,  // eases in and out of every key
    Step,    // holds each key until the next
};

struct Keyframe {
    float time = 0.f;
    Vector3 value{0.f};
};

struct AnimationTrack {
    std::string path;  // "" is the animated object itself, "Body/Wheel" a descendant
    AnimProperty property = AnimProperty::LocalPosition;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<Keyframe> keys;  // sorted by time

    // Before the first key the first value, after the last key the last value.
    Vector3 Evaluate(float time) const;
    // The value at the first key: additive blending adds the difference from it.
    Vector3 FirstValue() const { return keys.empty() ? Vector3(0.f) : keys.front().value; }
};

// Runs on the animated object when playback passes `time` (clip seconds).
struct AnimationEvent {
    float time = 0.f;
    std::function<void(GameObject&)> function;
};

class AnimationClip {
public:
    explicit AnimationClip(std::string clipName, float clipLength = 0.f, WrapMode mode = WrapMode::Once);

    std::string name;
    float length = 0.f;  // grows to the last key when keys are added past it
    WrapMode wrapMode = WrapMode::Once;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // sorted by time

    // The track for a path and property, made on first use.
    AnimationTrack& Track(std::string_view path, AnimProperty property);
    // Adds or replaces the key at `time`.
    AnimationClip& AddKey(std::string_view path, AnimProperty property, float time, const Vector3& value);
    AnimationClip& SetInterpolation(std::string_view path, AnimProperty property, Interpolation interpolation);
    AnimationClip& AddEvent(float time, std::function<void(GameObject&)> function);
};
