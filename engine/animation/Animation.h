#pragma once
// Plays named keyframed clips on an object and its descendants.
//
// Each clip added gets a state (time, speed, weight, layer, blend mode). Every frame, after Update,
// routines and tweens, the playing states advance by scaled time and the pose is written:
// - Blend states on higher layers take their weight first; lower layers share what is left
//   (weights within a layer that add up past the rest are scaled down to fit). Weight left over
//   after all layers keeps the property's own value, so a lone state at weight 0.5 goes halfway.
// - Additive states then add their change since the clip's first key on top.
// Properties no playing state touches are left alone.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

enum class AnimationBlendMode { Blend, Additive };
enum class PlayMode { StopSameLayer, StopAll };

class AnimationState {
public:
    const std::string& name() const { return name_; }
    const std::shared_ptr<AnimationClip>& clip() const { return clip_; }
    float length() const { return clip_ ? clip_->length : 0.f; }

    float speed = 1.f;
    float weight = 1.f;
    int layer = 0;
    bool enabled = false;  // playing
    AnimationBlendMode blendMode = AnimationBlendMode::Blend;
    WrapMode wrapMode = WrapMode::Default;  // Default: the clip's own

    // Seconds into the clip. A time set by code is shown as it is in the next frame, without
    // that frame's advance.
    float time() const { return time_; }
    void SetTime(float seconds);
    float normalizedTime() const;
    void SetNormalizedTime(float t);

    WrapMode EffectiveWrapMode() const;

private:
    friend class Animation;
    std::string name_;
    std::shared_ptr<AnimationClip> clip_;
    float time_ = 0.f;
    float sampleTime_ = 0.f;
    bool timeSet_ = false;
    bool finishing_ = false;  // a Once state that reached its end this frame
    bool fromStart_ = true;   // events at the very start still fire
    bool fading_ = false;
    bool stopAfterFade_ = false;
    float fadeTarget_ = 1.f;
    float fadeSpeed_ = 0.f;
    int order_ = 0;
    const AnimationClip* boundClip_ = nullptr;
    std::vector<int> channels_;  // per track of the clip: the channel it drives
};

class Animation : public Component {
public:
    Animation();
    ~Animation() override;

    // Played at Start when playAutomatically is set.
    std::shared_ptr<AnimationClip> clip;
    bool playAutomatically = true;

    // Adds a state named after the clip (or `name`); an existing state of that name takes the clip.
    void AddClip(std::shared_ptr<AnimationClip> newClip);
    void AddClip(std::shared_ptr<AnimationClip> newClip, std::string clipName);
    void RemoveClip(std::string_view clipName);
    int GetClipCount() const { return static_cast<int>(states_.size()); }

    // Starts from the beginning unless already playing; an unknown name is logged and gives false.
    bool Play();
    bool Play(std::string_view clipName, PlayMode mode = PlayMode::StopSameLayer);
    // Fades the state in over `fadeLength` seconds and the others of its layer (or all) out.
    bool CrossFade(std::string_view clipName, float fadeLength = 0.3f, PlayMode mode = PlayMode::StopSameLayer);
    void Stop();
    void Stop(std::string_view clipName);
    void Rewind();
    void Rewind(std::string_view clipName);

    bool IsPlaying(std::string_view clipName) const;
    bool isPlaying() const;

    AnimationState* GetState(std::string_view clipName);
    // An unknown name is logged and gives a detached state whose settings go nowhere.
    AnimationState& operator[](std::string_view clipName);

    // Writes the pose for the states' current times now, without advancing them.
    void Sample();

    void Start() override;

    // The frame's step: advance by `deltaTime`, then write the pose. Called by the engine.
    void Tick(float deltaTime);

private:
    struct Channel {
        std::string path;
        AnimProperty property = AnimProperty::LocalPosition;
        Ref<Transform> target;
        bool missingLogged = false;
        // This frame's sums.
        float used = 0.f;      // blend weight taken by the layers so far
        float layerSum = 0.f;  // blend weight asked for by the current layer
        int contributors = 0;
        float singleWeight = 0.f;
        Vector3 sum{0.f};
        Quaternion qsum{0, 0, 0, 0};
        Vector3 single{0.f};
        Quaternion qsingle{1, 0, 0, 0};
        bool additive = false;
        Vector3 add{0.f};
        Quaternion qadd{1, 0, 0, 0};
        // What this component wrote last, to tell its own pose from someone else's.
        bool hasLast = false;
        Vector3 lastWritten{0.f}, lastOwn{0.f}, lastPose{0.f};
        Quaternion qlastWritten{1, 0, 0, 0}, qlastOwn{1, 0, 0, 0}, qlastPose{1, 0, 0, 0};
    };

    AnimationState* Find(std::string_view clipName) const;
    void Bind(AnimationState& s);
    Transform* Resolve(Channel& c);
    void Advance(AnimationState& s, float deltaTime);
    void FireEvents(AnimationState& s, float from, float to);
    void WritePose();
    void Accumulate(Channel& c, const AnimationTrack& track, float t, float w);
    void AccumulateAdditive(Channel& c, const AnimationTrack& track, float t, float w);
    void Write(Channel& c);
    static void StopState(AnimationState& s);

    std::vector<std::unique_ptr<AnimationState>> states_;
    std::vector<Channel> channels_;
    std::vector<AnimationState*> order_;  // scratch, kept to avoid allocating per frame
    AnimationState detached_;
    int nextOrder_ = 0;
    bool ticking_ = false;
    bool removeLater_ = false;
};
