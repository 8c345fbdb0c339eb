/*
 * Switches a group of objects together, skipping references that no longer resolve.
 */
#include "game/themes/ParticleArray.h"

#include "engine/core/GameObject.h"

void ParticleArray::SetActive(bool active) const {
    for (const Ref<Transform>& t : particles)
        if (Transform* p = t.get()) p->gameObject()->SetActive(active);
}
