/*
 * Keeps local position, rotation and scale as the source of truth and derives world values from
 * the parent chain. Setters, including the world-space ones, end up writing local values and
 * calling MarkDirty; the matrix is rebuilt only when next read. parent_ and children_ mirror each
 * other, so both sides must change together. Rotation and lossy scale are not cached but walk up
 * the parents on each call.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/World.h"

Transform::Transform() = default;

Transform::~Transform() {
    DetachFromParent();
    for (Transform* c : children_) c->parent_ = nullptr;
    block_pool::VectorStash<decltype(children_)>::Keep(children_);
}

// Relies on a rule: below a dirty transform everything is dirty too. It holds because
// localToWorldMatrix cleans the parents before the child, so a clean child never sits under a
// dirty parent.
void Transform::MarkDirty() {
    hasChanged = true;
    if (dirty_) return;  // everything below is already dirty
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

uint64_t Transform::Version() const {
    // The version rises only when the matrix is rebuilt, so a pending change is applied first.
    // Three setter calls between two reads raise it by one.
    localToWorldMatrix();
    return version_;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        // Applied right to left: scale, then rotation, then translation.
        Matrix4x4 local = glm::translate(Matrix4x4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(Matrix4x4(1.f), localScale_);
        localToWorld_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        dirty_ = false;
        ++version_;
    }
    return localToWorld_;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    // Kept at unit length so the matrix built from it adds no scale of its own.
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkDirty();
}
Vector3 Transform::localEulerAngles() const { return Quat::EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quat::Euler(e)); }

Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }

void Transform::SetPosition(const Vector3& p) {
    // Stored in the parent's space: under an unrotated parent at (10,0,0) with scale 2, world
    // (14,0,0) becomes local (2,0,0).
    localPosition_ = parent_ ? Vector3(parent_->worldToLocalMatrix() * Vector4(p, 1.f)) : p;
    MarkDirty();
}

Quaternion Transform::rotation() const {
    // Composed from quaternions and not taken from the matrix, where scale is mixed in.
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    MarkDirty();
}

Vector3 Transform::eulerAngles() const { return Quat::EulerAngles(rotation()); }
void Transform::SetEulerAngles(const Vector3& e) { SetRotation(Quat::Euler(e)); }

// Multiplies per axis and ignores rotation, so it is only approximate when a rotated child sits
// under a non-uniformly scaled parent.
Vector3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::forward() const { return rotation() * Vector3(0, 0, 1); }
Vector3 Transform::right() const { return rotation() * Vector3(1, 0, 0); }
Vector3 Transform::up() const { return rotation() * Vector3(0, 1, 0); }
void Transform::SetForward(const Vector3& f) { SetRotation(Quat::LookRotation(f)); }

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1.f)); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocalMatrix() * Vector4(p, 1.f));
}
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }

void Transform::Translate(const Vector3& delta, Space space) {
    // TransformDirection rotates but does not scale, so a Self move covers delta's length in world
    // units even under a scaled parent.
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& e, Space space) {
    const Quaternion q = Quat::Euler(e);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
    // A Self axis is first brought into world space, so one left multiplication serves both cases.
    const Quaternion q = Quat::AngleAxis(degrees, space == Space::Self ? TransformDirection(axis) : axis);
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    const Vector3 d = target - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (glm::dot(d, d) < 1e-12f) return;
    SetRotation(Quat::LookRotation(d, worldUp));
}

// Changes only the links; the caller must mark the transform dirty.
void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
}

// Refuses a loop, reads the world placement, relinks, then solves for local values that give the
// same placement under the new parent. The placement must be read before the links change. A
// child's own scene handle is left alone, as World goes by the root's handle when it destroys a
// scene.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    for (Transform* t = newParent; t; t = t->parent_) {
        if (t == this) {
            Debug::LogError("SetParent: '" + gameObject()->name + "' cannot become a child of its own descendant");
            return;
        }
    }
    // The world placement is only read when it is to be kept.
    Vector3 worldPos{0.f}, worldScale{1.f};
    Quaternion worldRot{1.f, 0.f, 0.f, 0.f};
    if (worldPositionStays) {
        worldPos = position();
        worldRot = rotation();
        worldScale = lossyScale();
    }
    // A root keeps its scene when it leaves its parent.
    GameObject* formerRoot = newParent ? nullptr : root()->gameObject();
    DetachFromParent();
    parent_ = newParent;
    if (newParent) {
        if (newParent->children_.capacity() == 0)
            block_pool::VectorStash<decltype(children_)>::Fill(newParent->children_);
        else
            block_pool::VectorStash<decltype(children_)>::Grow(newParent->children_);
        newParent->children_.push_back(this);
    } else
        gameObject()->sceneHandle_ = formerRoot->sceneHandle_;
    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = Vector3(parent_->worldToLocalMatrix() * Vector4(worldPos, 1.f));
            localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * worldRot);
            const Vector3 ps = parent_->lossyScale();
            // World scale 6 under a parent scale of 2 gives local 3. A zero parent axis gives 0 in
            // place of a division by zero.
            localScale_ = Vector3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                                  ps.z != 0 ? worldScale.z / ps.z : 0);
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    dirty_ = false;  // force the walk below
    MarkDirty();
    // Runs last, once links and placement are final, as a change of active state can run component
    // hooks. A root has no parent to switch it off, hence true.
    gameObject()->RefreshActive(parent_ ? parent_->gameObject()->activeInHierarchy() : true);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::GetChild(int index) const {
    return index >= 0 && index < childCount() ? children_[index] : nullptr;
}

// Takes the first match at each level and does not go back: with two children named "a", "a/b"
// fails if only the second has a "b". An empty path gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty() && t) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->gameObject()->name == part) {
                next = c;
                break;
            }
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t == this ? nullptr : t);
}

Transform* Transform::FindDeep(std::string_view childName) const {
    for (Transform* c : children_) {
        if (c->gameObject()->name == childName) return c;
        if (Transform* d = c->FindDeep(childName)) return d;
    }
    return nullptr;
}

// Starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // The index counts places after this one is removed: in A, B, C, moving A to 1 gives B, A, C.
    // Clamping lets a huge index mean last.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

// SetParent takes each child out of children_, which ends the loop and would invalidate an
// iterator over the list.
void Transform::DetachChildren() {
    while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}
