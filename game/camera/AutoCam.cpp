/*
 * Each call reads the target's forward and up directions, derives how strongly the rig may turn,
 * then eases position, roll and rotation in that order. m_LastFlatAngle, m_CurrentTurnAmount and
 * m_RollUp carry over between calls, so the result depends on earlier steps as well as on the
 * present pose.
 */
#include "game/camera/AutoCam.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "game/services/VessaBridge.h"

namespace {
// Turns a direction toward another by a share of the angle between them (lengths blend too).
Vector3 SlerpDirection(const Vector3& a, const Vector3& b, float t) {
    t = Mathf::Clamp01(t);
    const float la = glm::length(a), lb = glm::length(b);
    // A vector of almost no length has no direction to divide out, so it is blended plainly
    // instead.
    if (la < Mathf::Epsilon || lb < Mathf::Epsilon) return Vec3::Lerp(a, b, t);
    const Vector3 na = a / la, nb = b / lb;
    // Rounding can push the dot product of two unit vectors just past 1, where acos would return
    // NaN.
    const float angle = std::acos(Mathf::Clamp(glm::dot(na, nb), -1.f, 1.f));
    Vector3 dir;
    if (angle < 1e-4f) {
        dir = na;
    } else {
        Vector3 axis = glm::cross(na, nb);
        // Opposite directions have a zero cross product, so a perpendicular axis is chosen: from
        // up, or from right when na is itself nearly vertical.
        if (glm::length(axis) < 1e-6f)
            axis = std::fabs(na.y) < 0.9f ? glm::cross(na, Vec3::up) : glm::cross(na, Vec3::right);
        dir = glm::angleAxis(angle * t, glm::normalize(axis)) * na;
    }
    return dir * Mathf::LerpUnclamped(la, lb, t);
}
}  // namespace

void AutoCam::FollowTarget(float deltaTime) {
    // Written as a negated comparison so that NaN is refused too; a zero step would divide by zero
    // in spinSpeed.
    if (!(deltaTime > 0.f) || !m_Target) return;
    if (VessaBridge::isCrashed != 0) return;

    Vector3 targetForward = m_Target->forward();
    Vector3 targetUp = m_Target->up();

    if (m_FollowVelocity) {
        Rigidbody* body = targetRigidbody.get();
        const Vector3 v = body ? body->velocity() : Vector3(0.f);
        if (glm::length(v) > m_TargetVelocityLowerLimit) targetForward = glm::normalize(v);
        targetUp = Vec3::up;
        m_CurrentTurnAmount =
            Mathf::SmoothDamp(m_CurrentTurnAmount, 1.f, m_TurnSpeedVelocityChange, m_SmoothTurnTime, deltaTime);
    } else {
        const float flatAngle = std::atan2(targetForward.x, targetForward.z) * Mathf::Rad2Deg;
        if (m_SpinTurnLimit > 0.f) {
            const float spinSpeed = std::fabs(Mathf::DeltaAngle(m_LastFlatAngle, flatAngle)) / deltaTime;
            // With a limit of 90, a spin of 67.5 degrees per second gives 1 (full turning), 78.75
            // gives 0.5 and 90 gives 0.
            const float desired = Mathf::InverseLerp(m_SpinTurnLimit, m_SpinTurnLimit * 0.75f, spinSpeed);
            // Slowing down is quick, picking up again slow.
            const float reactTime = m_CurrentTurnAmount > desired ? 0.1f : 1.f;
            m_CurrentTurnAmount =
                Mathf::SmoothDamp(m_CurrentTurnAmount, desired, m_TurnSpeedVelocityChange, reactTime, deltaTime);
        } else {
            m_CurrentTurnAmount = 1.f;
        }
        m_LastFlatAngle = flatAngle;
    }

    Transform* t = transform();
    t->SetPosition(Vec3::Lerp(t->position(), m_Target->position(), deltaTime * m_MoveSpeed));

    if (!m_FollowTilt) {
        targetForward.y = 0.f;
        // A target pointing straight up or down has nothing left once flattened, so the rig keeps
        // its own forward rather than look along a zero vector.
        if (glm::dot(targetForward, targetForward) < Mathf::Epsilon) targetForward = t->forward();
    }
    const Quaternion rollRotation = Quat::LookRotation(targetForward, m_RollUp);
    // rollRotation above was built with the previous m_RollUp, so a change of roll shows one step
    // later.
    m_RollUp = m_RollSpeed > 0.f ? SlerpDirection(m_RollUp, targetUp, m_RollSpeed * deltaTime) : Vec3::up;
    t->SetRotation(Quat::Lerp(t->rotation(), rollRotation, m_TurnSpeed * m_CurrentTurnAmount * deltaTime));
}
