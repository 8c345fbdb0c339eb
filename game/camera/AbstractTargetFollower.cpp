/*
 * Holds the target to follow and calls FollowTarget from just one of three update entry points,
 * the one m_UpdateType selects. All three first look for a lost player, even when they do not
 * follow.
 */
#include "game/camera/AbstractTargetFollower.h"

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"

void AbstractTargetFollower::SetTarget(Transform* newTransform) { m_Target = newTransform; }

void AbstractTargetFollower::FindAndTargetPlayer() {
    // When no tagged player is found, the old target stays.
    if (GameObject* player = GameObject::FindWithTag("Player")) SetTarget(player->transform());
}

void AbstractTargetFollower::Start() {
    if (m_AutoTargetPlayer) FindAndTargetPlayer();
    if (!m_Target) return;
    targetRigidbody = m_Target->GetComponent<Rigidbody>();
}

void AbstractTargetFollower::RetargetIfLost() {
    // An inactive target counts as lost too, so a player switched off in favour of another is
    // replaced; with auto-targeting off, the target is left alone.
    if (m_AutoTargetPlayer && (!m_Target || !m_Target->gameObject()->activeInHierarchy())) FindAndTargetPlayer();
}

void AbstractTargetFollower::FixedUpdate() {
    RetargetIfLost();
    if (m_UpdateType == UpdateType::FixedUpdate) FollowTarget(Time::deltaTime);
}

void AbstractTargetFollower::LateUpdate() {
    RetargetIfLost();
    if (m_UpdateType == UpdateType::LateUpdate) FollowTarget(Time::deltaTime);
}

void AbstractTargetFollower::ManualUpdate() {
    RetargetIfLost();
    if (m_UpdateType == UpdateType::ManualUpdate) FollowTarget(Time::deltaTime);
}
