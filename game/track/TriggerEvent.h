#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"

class Animation;
class AnimationClip;
class Collider;
class GameObject;
class Transform;

// A scripted reaction of the world when the car passes: an animation, an object hidden, particles,
// objects falling under physics, and a camera shake. Configured per object in the templates; it
// fires once, on the first entry of the car's "Player" volume.
class TriggerEvent : public Component {
public:
    enum class SelectFeature { playAnimation = 0, HideGameObject = 1, onlyParticle = 2, addPhysics = 3 };
    struct HideObject {
        float hide_delay = 0.f;
    };
    struct ParticleEffect {
        Ref<GameObject> particelEffect;
        float particleDelay = 0.f;
    };
    struct ApplyPhysics {
        std::vector<Ref<GameObject>> physicsObjects;
        float physicsDelay = 0.f;
    };
    struct AnimationHelper {
        float delay = 0.f;
        std::shared_ptr<AnimationClip> animations;
    };
    // Kept with the trigger's settings; nothing plays it.
    struct PlayAnimation {
        int targetAnimNum = 0;
        std::vector<AnimationHelper> animation;
    };

    SelectFeature selectFeature = SelectFeature::playAnimation;
    Ref<Transform> target;
    Ref<Animation> _animation;
    bool cameraShake = false;
    float shakedelay = 0.f;
    bool flag = false;
    HideObject _hideObject;
    ParticleEffect _particleEffect;
    ApplyPhysics _applyPhysics;
    PlayAnimation _playAnimation;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

private:
    Routine HideAfter(float delay);
    Routine ParticleAfter(float delay);
    Routine ShakeAfter(float delay);
    Routine PhysicsAfter(float delay);
};
