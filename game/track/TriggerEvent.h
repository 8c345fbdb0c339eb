#pragma once
#include <vector>

#include "engine/core/Component.h"

class Animation;
class GameObject;
class Transform;

// A scripted reaction of the world when the car passes: an animation, an object hidden, particles,
// objects falling under physics, and a camera shake. Configured per object in the templates.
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

    SelectFeature selectFeature = SelectFeature::playAnimation;
    Ref<Transform> target;
    Ref<Animation> _animation;
    bool cameraShake = false;
    float shakedelay = 0.f;
    bool flag = false;
    HideObject _hideObject;
    ParticleEffect _particleEffect;
    ApplyPhysics _applyPhysics;
};
