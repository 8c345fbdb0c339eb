/*
 * Copies before destroying itself, because the place and parent come from its own transform.
 */
#include "game/track/PrefabSpawner.h"

#include "engine/core/Engine.h"

void PrefabSpawner::Awake() {
    Transform* t = transform();
    if (prefab) Object::Instantiate(prefab, t->position(), t->rotation(), t->parent());
    Object::Destroy(gameObject());
}
