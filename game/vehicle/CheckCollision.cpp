/*
 * Finds out whether a piece of mission scenery stands over the track and, if so, switches off the
 * object in parentRef. Start measures the mesh, since the ray origins and lengths in Check depend
 * on that size, then checks at once and repeats until a check succeeds. Check casts rays down
 * through CastPastSelf, which skips the object's own colliders, and IsTrackPiece judges the hit by
 * the name of its root.
 */
#include "game/vehicle/CheckCollision.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameManager.h"

namespace {
// The world box of the object's own mesh.
bool RenderedBounds(const GameObject& go, Bounds& out) {
    const auto* r = go.GetComponent<MeshRenderer>();
    const auto* f = go.GetComponent<MeshFilter>();
    if (!r || !f || !f->mesh) return false;
    const Bounds local = f->mesh->GetBounds();
    const Transform* t = go.transform();
    // The box starts inside out, so the first corner sets both ends.
    out.min = Vector3(INFINITY);
    out.max = Vector3(-INFINITY);
    // Bits 0, 1 and 2 of i choose max or min for x, y and z: i = 5 gives max.x, min.y, max.z. All
    // eight corners are needed because a rotated box can have its extremes at any of them.
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner((i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y,
                             (i & 4) ? local.max.z : local.min.z);
        const Vector3 w = t->TransformPoint(corner);
        out.min = glm::min(out.min, w);
        out.max = glm::max(out.max, w);
    }
    return true;
}

bool IsTrackPiece(const Transform& hitTransform) {
    if (!hitTransform.parent()) return false;
    const Transform* root = &hitTransform;
    while (root->parent()) root = root->parent();
    const std::string& name = root->gameObject()->name;
    return name.find("Straight") != std::string::npos || name.find("Corner") != std::string::npos;
}
}  // namespace

void CheckCollision::Start() {
    const GameManager* gm = GameManager::instance.get();
    if (!gm || gm->sceneType != SceneType::Mission) {
        Object::Destroy(this);
        return;
    }
    Bounds b;
    if (RenderedBounds(*gameObject(), b)) {
        const Vector3 size = b.Size();
        height = size.y;
        width = size.x;
        length = size.z;
    }
    layermask = -5;
    // With a height of zero the rays in Check would have no length.
    if (height == 0.f) height = kDefaultHeight;
    if (Check()) return;
    InvokeRepeating(
        [this] {
            if (Check()) CancelInvoke("check");
        },
        kFirstRepeat, kRepeat, "check");
}

bool CheckCollision::CastPastSelf(const Vector3& origin, float distance, RaycastHit& out) const {
    const uint32_t mask = static_cast<uint32_t>(layermask);
    Vector3 from = origin;
    float left = distance;
    // A few steps at most: the object's own colliders, then what lies under them.
    for (int i = 0; i < 8 && left > 0.f; ++i) {
        if (!Physics::Raycast(from, Vec3::down, out, left, mask, true)) return false;
        Transform* t = out.collider ? out.collider->transform() : nullptr;
        if (!t || !(t == transform() || t->IsChildOf(transform()))) return true;
        // The extra 0.01 starts the next ray just past the surface: an own hit at 3 on a ray of 10
        // leaves 6.99 to search.
        const float step = out.distance + 0.01f;
        from += Vec3::down * step;
        left -= step;
    }
    return false;
}

bool CheckCollision::Check() {
    const Vector3 p = transform()->position();
    const Vector3 top(p.x, p.y + height, p.z);
    // The side rays start at 0.6 of the size, just outside the half extent: 2.4 from the centre
    // for a width of 4.
    const Vector3 origins[] = {top, top + Vector3(0.6f * width, 0.f, 0.f), top - Vector3(0.6f * width, 0.f, 0.f),
                               top + Vector3(0.f, 0.f, 0.6f * length), top - Vector3(0.f, 0.f, 0.6f * length)};
    bool found = false;
    for (const Vector3& o : origins) {
        if (!CastPastSelf(o, 2.f * height, hit)) continue;
        found = true;
        break;
    }
    if (!found) return false;
    Transform* t = hit.collider ? hit.collider->transform() : nullptr;
    if (!t || !IsTrackPiece(*t)) return false;
    if (Transform* parent = parentRef.get())
        parent->gameObject()->SetActive(false);
    else
        Debug::Log("CheckCollision: the object to switch off is missing on " + gameObject()->name);
    // True even when parentRef is empty, which also ends the repetition.
    return true;
}
