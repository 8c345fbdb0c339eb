/*
 * Implements the scalar, vector and rotation maths. The angle functions build on Repeat, which
 * wraps a value into one turn, and DeltaAngle, which picks the short way round. The rotation
 * functions normalise their input through Vec3::Normalized and treat an exact zero result as "no
 * direction", answering with identity. Interpolation factors are clamped to 0..1, and values
 * headed for acos or asin are clamped so that rounding cannot produce NaN.
 */
#include "engine/core/Mathf.h"

#include <array>
#include <bit>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>

namespace Mathf {

float Repeat(float t, float length) {
    if (length <= 0.f) return 0.f;
    // floor rounds down, so negative values wrap upwards: -30 with length 360 gives -30 + 360 =
    // 330. The clamp absorbs rounding error at the two ends.
    return Clamp(t - std::floor(t / length) * length, 0.f, length);
}

float PingPong(float t, float length) {
    // Wraps over a full there-and-back trip, then folds the second half: t = 7 with length 5 stays
    // 7 within 10 and gives 5 - 2 = 3.
    t = Repeat(t, length * 2.f);
    return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target) {
    // From 350 to 10 the difference of -340 wraps to 20; from 10 to 350 it wraps to 340 and
    // becomes -20. Exactly 180 stays positive.
    float d = Repeat(target - current, 360.f);
    if (d > 180.f) d -= 360.f;
    return d;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowards(float current, float target, float maxDelta) {
    // Landing on the target when it is within reach prevents overshoot. A negative maxDelta moves
    // away from the target.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    // Aims at current + delta rather than target to go the short way, so the result can leave
    // 0..360: from 350 towards 10 by 15 gives 365.
    return MoveTowards(current, current + delta, maxDelta);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    // Keeps the division below finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * deltaTime;
    const float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limiting the distance limits the speed. The target is then moved to match, which is why the
    // real one was saved for the overshoot test.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // Both comparisons agree once the output has reached or passed the target: going from 0 to 10,
    // an output of 10.2 makes both true. It then snaps to the target and the velocity becomes
    // zero.
    if ((originalTarget - current > 0.f) == (output > originalTarget)) {
        output = originalTarget;
        velocity = deltaTime > 0.f ? (output - originalTarget) / deltaTime : 0.f;
    }
    return output;
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // Eases in and out with 3t² - 2t³; t = 0.25 becomes about 0.156.
    t = -2.f * t * t * t + 3.f * t * t;
    return to * t + from * (1.f - t);
}

// lround takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int RoundToInt(float v) { return static_cast<int>(std::lround(v)); }
int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }

}  // namespace Mathf

namespace Vec3 {

Vector3 Normalized(const Vector3& v) {
    const float len = glm::length(v);
    // Very short vectors become exactly zero, which callers below rely on when they compare with
    // Vector3(0.f).
    return len > 1e-5f ? v / len : Vector3(0.f);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
    const Vector3 d = target - current;
    const float len = glm::length(d);
    // The zero test matters for a negative maxDistance, where the first test fails and d / len
    // would divide by zero.
    if (len <= maxDistance || len == 0.f) return target;
    return current + d / len * maxDistance;
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }

float Angle(const Vector3& from, const Vector3& to) {
    const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.f;
    return std::acos(Mathf::Clamp(glm::dot(from, to) / denom, -1.f, 1.f)) * Mathf::Rad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    const float unsignedAngle = Angle(from, to);
    // Sign counts zero as positive, so parallel and opposite vectors give 0 and +180. Forward to
    // right about up gives +90.
    const float s = Mathf::Sign(glm::dot(axis, glm::cross(from, to)));
    return unsignedAngle * s;
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& normal) {
    const float sq = glm::dot(normal, normal);
    if (sq < 1e-15f) return v;
    // Dividing by the squared length means the normal need not be a unit vector.
    return v - normal * (glm::dot(v, normal) / sq);
}

Vector3 Scale(const Vector3& a, const Vector3& b) { return a * b; }

Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float deltaTime) {
    return {Mathf::SmoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime),
            Mathf::SmoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime),
            Mathf::SmoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime)};
}

}  // namespace Vec3

namespace Quat {

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    const Vector3 n = Vec3::Normalized(axis);
    if (n == Vector3(0.f)) return identity;
    return glm::angleAxis(degrees * Mathf::Deg2Rad, n);
}

namespace {

// Templates are laid out at right angles: those turns about the axes are worked out once (the very
// bits AngleAxis gives) so building a piece skips the sines and cosines.
constexpr float kRightAngles[] = {0.f, 90.f, 180.f, 270.f, -90.f};
constexpr int kRightAngleCount = static_cast<int>(sizeof(kRightAngles) / sizeof(kRightAngles[0]));

Quaternion AxisTurn(float degrees, int axis) {
    static const Vector3 axes[3] = {Vec3::right, Vec3::up, Vec3::forward};
    static const auto turns = [] {
        std::array<std::array<Quaternion, kRightAngleCount>, 3> t{};
        for (int a = 0; a < 3; ++a)
            for (int i = 0; i < kRightAngleCount; ++i) t[a][i] = AngleAxis(kRightAngles[i], axes[a]);
        return t;
    }();
    // Compared bit for bit: -0 is not 0 to AngleAxis's sine.
    const auto bits = std::bit_cast<uint32_t>(degrees);
    for (int i = 0; i < kRightAngleCount; ++i)
        if (bits == std::bit_cast<uint32_t>(kRightAngles[i])) return turns[axis][i];
    // Anything outside the table, such as 45 or 360, is computed afresh.
    return AngleAxis(degrees, axes[axis]);
}

}  // namespace

Quaternion Euler(float x, float y, float z) {
    // Applied to a vector: first z (roll), then x (pitch), then y (yaw).
    return AxisTurn(y, 1) * AxisTurn(x, 0) * AxisTurn(z, 2);
}

Vector3 EulerAngles(const Quaternion& qIn) {
    const Quaternion q = glm::normalize(qIn);
    // Rotation matrix R = Ry * Rx * Rz; read the angles back from its entries.
    const glm::mat3 m = glm::mat3_cast(q);  // column-major: m[col][row]
    // This entry holds -sin(x). Since asin yields only -90..90, a larger pitch returns as an
    // equivalent triple: (100, 0, 0) reads back as (80, 180, 180).
    const float sinX = Mathf::Clamp(-m[2][1], -1.f, 1.f);
    float x = std::asin(sinX);
    float y, z;
    if (std::fabs(sinX) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold roll into yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    auto wrap = [](float deg) {
        float r = Mathf::Repeat(deg, 360.f);
        // A tiny negative angle such as -0.0001 wraps to nearly 360; it is reported as 0 instead.
        if (r >= 359.9995f) r = 0.f;
        return r;
    };
    return {wrap(x * Mathf::Rad2Deg), wrap(y * Mathf::Rad2Deg), wrap(z * Mathf::Rad2Deg)};
}

Quaternion LookRotation(const Vector3& forwardIn, const Vector3& upIn) {
    const Vector3 f = Vec3::Normalized(forwardIn);
    if (f == Vector3(0.f)) return identity;
    Vector3 r = glm::cross(upIn, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight along up: pick any right vector.
        r = glm::cross(std::fabs(f.y) < 0.9f ? Vec3::up : Vec3::forward, f);
    }
    r = glm::normalize(r);
    // f and r are perpendicular unit vectors, so u already has length one.
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = Vec3::Normalized(from), b = Vec3::Normalized(to);
    const float d = glm::dot(a, b);
    if (d >= 1.f - 1e-6f) return identity;
    if (d <= -1.f + 1e-6f) {
        // Opposite: any axis at right angles will do.
        Vector3 axis = glm::cross(Vec3::right, a);
        // The first cross product vanishes when a lies along the x axis, so up is used there.
        if (glm::length(axis) < 1e-6f) axis = glm::cross(Vec3::up, a);
        return AngleAxis(180.f, axis);
    }
    const Vector3 c = glm::cross(a, b);
    // s is twice the cosine of half the angle, so w = s / 2 and c / s carries the half-angle sine.
    // At 90 degrees s is 1.414 and both are 0.707. Opposite vectors would make s zero, hence the
    // branch above.
    const float s = std::sqrt((1.f + d) * 2.f);
    return glm::normalize(Quaternion(s * 0.5f, c.x / s, c.y / s, c.z / s));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    // q and -q are the same rotation; flipping b when the dot product is negative takes the
    // shorter arc.
    return glm::normalize(glm::slerp(a, glm::dot(a, b) < 0.f ? -b : b, Mathf::Clamp01(t)));
}

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    const Quaternion bb = glm::dot(a, b) < 0.f ? -b : b;
    return glm::normalize(
        Quaternion(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t, a.z + (bb.z - a.z) * t));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    const float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
    // Rotations closer than about 0.16 degrees count as equal, so RotateTowards goes straight to
    // its target from there.
    return d > 1.f - 1e-6f ? 0.f : std::acos(d) * 2.f * Mathf::Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.f) return to;
    // With 90 degrees between them and a limit of 30, t is 1/3. Slerp clamps a negative t to 0,
    // which leaves the rotation at from.
    return Slerp(from, to, std::min(1.f, maxDegrees / angle));
}

Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }

}  // namespace Quat
