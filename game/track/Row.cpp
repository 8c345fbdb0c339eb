/*
 * Lays out a row from its corner cell, stepping one cell per tile along nextDir. With size 2 and
 * three tiles, they stand 2, 4 and 6 away and the returned centre is 8 away.
 */
#include "game/track/Row.h"

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"

Vector3 Row::PlaceRow(const Vector3& _currPos, float size, bool right) {
    if (GameObject* corner = cornerPart.get()) {
        Transform* t = corner->transform();
        const Vector3 s = t->localScale();
        // The template turns toward its own -x side; the other side is its mirror image.
        t->SetLocalScale({right ? 1.f : -1.f, s.y, s.z});
        // The corner faces the old heading; the tiles face the new one.
        t->SetPositionAndRotation(_currPos, Quat::LookRotation(currDir, Vec3::up));
        corner->SetActive(true);
    }
    const Quaternion along = Quat::LookRotation(nextDir, Vec3::up);
    int k = 0;
    for (const Ref<GameObject>& tile : activeParts) {
        // Counted before the check, so a missing tile leaves its cell empty and the others keep
        // their places.
        ++k;
        if (GameObject* go = tile.get()) {
            go->transform()->SetPositionAndRotation(_currPos + static_cast<float>(k) * size * nextDir, along);
            go->SetActive(true);
        }
    }
    return _currPos + static_cast<float>(k + 1) * size * nextDir;
}
