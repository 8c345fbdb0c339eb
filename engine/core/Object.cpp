/*
 * Creates and retires scene objects by way of the World. Destroy calls only queue a request there.
 * The prefab versions of Instantiate get a new object, parent, place or switch it off as asked,
 * and run BuildFromPrefab last, so the builder starts from an object already set up. Each object
 * also owns a share of a small cell through which Ref handles learn of its death.
 */
#include "engine/core/Object.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace {
int gNextInstanceId = 1;
}

Object::Object()
    : cell_(std::allocate_shared<Object*>(block_pool::Allocator<Object*>{}, this)), instanceId_(gNextInstanceId++) {}

// Handles share the cell and can outlive the object, so it is cleared here rather than freed; from
// then on they read null.
Object::~Object() { *cell_ = nullptr; }

void Object::Destroy(GameObject* object, float delay) {
    if (object) World::Get().QueueDestroy(object, true, delay);
}

void Object::DestroyAndFreeLater(GameObject* object) {
    if (object) World::Get().QueueDestroy(object, true, 0.f, true);
}

void Object::Destroy(Component* component, float delay) {
    if (!component) return;
    // The object and its hierarchy links depend on the transform, so the request is refused and
    // logged.
    if (component == component->transform()) {
        Debug::LogError("Destroying a Transform is not allowed; destroy its object instead");
        return;
    }
    World::Get().QueueDestroy(component, false, delay);
}

void Object::DontDestroyOnLoad(GameObject* object) {
    if (object) World::Get().MarkDontDestroyOnLoad(object);
}

GameObject* Object::Instantiate(const Prefab& prefab) { return Instantiate(prefab, nullptr); }

GameObject* Object::Instantiate(const Prefab& prefab, Transform* parent) {
    GameObject* go = World::Get().NewObject(prefab.name());
    if (parent) go->transform()->SetParent(parent, false);
    World::Get().BuildFromPrefab(go, prefab);
    return go;
}

GameObject* Object::InstantiateInactive(const Prefab& prefab) {
    GameObject* go = World::Get().NewObject(prefab.name());
    // Must precede the build, so that the object is already off when its components are made.
    go->activeSelf_ = false;
    World::Get().BuildFromPrefab(go, prefab);
    return go;
}

GameObject* Object::Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                                Transform* parent) {
    GameObject* go = World::Get().NewObject(prefab.name());
    if (parent) go->transform()->SetParent(parent, false);
    go->transform()->SetPositionAndRotation(position, rotation);
    World::Get().BuildFromPrefab(go, prefab);
    return go;
}

GameObject* Object::Instantiate(const GameObject* original, Transform* parent) {
    if (!original) return nullptr;
    const Transform* t = original->transform();
    if (!original->sourcePrefab().IsValid()) {
        Debug::LogWarning("Instantiate: '" + original->name + "' was not made from a template; made an empty copy");
        // Only name, tag, layer, position and rotation carry over; components and children do not.
        GameObject* go = World::Get().NewObject(original->name);
        go->tag = original->tag;
        go->layer = original->layer;
        if (parent) go->transform()->SetParent(parent, false);
        go->transform()->SetPositionAndRotation(t->position(), t->rotation());
        return go;
    }
    // The template is run again at the original's placement, so later changes to the original's
    // components are not copied.
    return Instantiate(original->sourcePrefab(), t->position(), t->rotation(), parent);
}
