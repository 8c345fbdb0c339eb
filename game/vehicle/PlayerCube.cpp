/*
 * Finds a car's sensor by tag among its direct children, or builds one. Ensure hands back an
 * existing sensor untouched, so the layer, body and box settings here reach only a sensor it
 * creates itself.
 */
#include "game/vehicle/PlayerCube.h"

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace PlayerCube {

GameObject* Find(const GameObject& car) {
    for (Transform* child : car.transform()->Children())
        if (child->gameObject()->tag == kTag) return child->gameObject();
    return nullptr;
}

GameObject* Ensure(GameObject& car) {
    if (GameObject* existing = Find(car)) return existing;
    GameObject* go = GameObject::Create(kName);
    go->tag = kTag;
    go->layer = kLayer;
    // The last argument is false for layer 13 alone, so the other 31 pairs are ignored, layer 12
    // with itself included.
    for (int layer = 0; layer < 32; ++layer) Physics::IgnoreLayerCollision(kLayer, layer, layer != kTargetLayer);
    go->transform()->SetParent(car.transform(), false);
    auto* body = go->AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    auto* box = go->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = kSize;
    box->center = kCentre;
    return go;
}

}  // namespace PlayerCube
