/*
 * Takes cones out of play when they drop into a ground or water volume: anything tagged
 * RoadBlocker that enters gets a sound and, if the GameManager has one, a crash effect at its
 * position, and is then deactivated.
 */
#include "game/vehicle/GroundTriggerChecker.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameManager.h"

void GroundTriggerChecker::Start() {
    // The placement check's downward rays must not stop at the water.
    gameObject()->layer = Layers::IgnoreRaycast;
}

void GroundTriggerChecker::OnTriggerEnter(Collider& other) {
    GameObject* cone = other.gameObject();
    if (cone->tag != "RoadBlocker") return;
    SoundManager::PlaySfx(SoundManager::Sound_CONE_FALL_IN_WATER, cone->transform()->position());
    if (GameManager* gm = GameManager::instance.get(); gm && gm->crashEffect)
        Object::Instantiate(gm->crashEffect, cone->transform()->position(), Quat::identity);
    cone->SetActive(false);
}
