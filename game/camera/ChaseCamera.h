#pragma once
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

class Transform;

// The run manager's camera reference; follows a target from behind and above.
class ChaseCamera : public Component {
public:
    static Ref<ChaseCamera> instance;
    Ref<Transform> target;
    float forwardOffset = 2.f, height = 4.f, distance = 20.f;
    float angleX = 9.4f;
    bool lerpPos = false;
    float chaseSpeed = 60.f, rotationSpeed = 20.f;
    bool chase = true;
    Ref<Transform> trans;
    Quaternion rot{0, 0, 0, 0};
    Vector3 offset{0.f}, lookAtPos{0.f}, dir{0.f};

    void RotateCam(Vector3 currDir, Vector3 nextDir);
    void LookAtThisPos(Vector3 pos) { lookAtPos = pos; }
    void Shake(float power, float duration);
    Routine ShakeEffect(float pow, float dur);
    void Start() override;
    void LateUpdate() override;
};
