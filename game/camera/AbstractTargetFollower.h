#pragma once
#include "engine/core/Component.h"

class Rigidbody;
class Transform;

// Base of the camera rigs that follow a target: finds the player, and calls FollowTarget at
// the physics step, after the frame's updates, or only when asked.
class AbstractTargetFollower : public Component {
public:
    enum class UpdateType { FixedUpdate = 0, LateUpdate = 1, ManualUpdate = 2 };

    Ref<Transform> m_Target;
    bool m_AutoTargetPlayer = true;
    UpdateType m_UpdateType = UpdateType::FixedUpdate;
    Ref<Rigidbody> targetRigidbody;

    virtual void FollowTarget(float deltaTime) = 0;
    virtual void SetTarget(Transform* newTransform);

    void FindAndTargetPlayer();
    void ManualUpdate();
    Transform* Target() const { return m_Target.get(); }

    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    void RetargetIfLost();
};
