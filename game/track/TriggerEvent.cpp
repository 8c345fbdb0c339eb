#include "game/track/TriggerEvent.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/camera/CameraShakes.h"
#include "game/track/TrackAnimation.h"

void TriggerEvent::Start() {
    if (selectFeature == SelectFeature::playAnimation && target) TrackAnimation::Find(target->gameObject(), _animation);
}

void TriggerEvent::OnTriggerEnter(Collider& other) {
    // The car's centre sensor ("PlayerCube") rides along with its "Player" volume: only the latter
    // fires, so a trigger never acts twice for one pass.
    if (flag || other.gameObject()->tag != "Player") return;
    flag = true;

    if (selectFeature == SelectFeature::HideGameObject) {
        StartCoroutine(HideAfter(_hideObject.hide_delay));
    } else if (selectFeature == SelectFeature::playAnimation) {
        TrackAnimation::Play(_animation.get(), "Take 001", 1.f);
    }
    if (_particleEffect.particelEffect) StartCoroutine(ParticleAfter(_particleEffect.particleDelay));
    if (cameraShake) StartCoroutine(ShakeAfter(shakedelay));
    if (selectFeature == SelectFeature::addPhysics) StartCoroutine(PhysicsAfter(_applyPhysics.physicsDelay));
}

Routine TriggerEvent::HideAfter(float delay) {
    co_await WaitForSeconds{delay};
    if (Transform* t = target.get()) t->gameObject()->SetActive(false);
}

Routine TriggerEvent::ParticleAfter(float delay) {
    co_await WaitForSeconds{delay};
    if (GameObject* fx = _particleEffect.particelEffect.get()) fx->SetActive(true);
}

Routine TriggerEvent::ShakeAfter(float delay) {
    co_await WaitForSeconds{delay};
    CameraShakes::TriggerShake();
}

Routine TriggerEvent::PhysicsAfter(float delay) {
    co_await WaitForSeconds{delay};
    for (const Ref<GameObject>& ref : _applyPhysics.physicsObjects) {
        GameObject* go = ref.get();
        if (!go) continue;
        // One body per object: a body it has already is the one that falls.
        Rigidbody* body = go->GetComponent<Rigidbody>();
        if (!body) body = go->AddComponent<Rigidbody>();
        body->isKinematic = false;
        body->useGravity = true;
        body->WakeUp();
    }
}
