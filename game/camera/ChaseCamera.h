#pragma once
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

class Transform;

// The run manager's camera reference. While chasing it sits behind and above its target and
// turns toward the view RotateCam chose; otherwise it only looks at one point.
class ChaseCamera : public Component {
public:
    static Ref<ChaseCamera> instance;  // declared for scenes that want one; nothing sets it
    Ref<Transform> target;
    float forwardOffset = 2.f, height = 4.f, distance = 20.f;
    float angleX = 9.4f;  // downward pitch of the view, degrees
    bool lerpPos = false;
    float chaseSpeed = 60.f, rotationSpeed = 20.f;  // per second
    bool chase = true;
    Ref<Transform> trans;
    Quaternion rot{0, 0, 0, 0};  // zero until RotateCam gives a view
    Vector3 offset{0.f}, lookAtPos{0.f}, dir{0.f};

    // Looks diagonally between the two headings; dir (their sum, not normalised) is the
    // placement's backward axis, so perpendicular headings put the camera distance x sqrt(2) back.
    void RotateCam(Vector3 currDir, Vector3 nextDir);
    void LookAtThisPos(Vector3 pos) { lookAtPos = pos; }
    void Shake(float power, float duration);
    // Kept for its callers: waits one frame and moves nothing (the tween shakes do the work).
    Routine ShakeEffect(float _pow, float _dur);

    void Start() override;
    void LateUpdate() override;

    static void ResetStatics();
};
