#pragma once
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"

class GameObject;

// One corner piece and the straight tiles after it; owned by the generator's row list.
class Row {
public:
    Vector3 currDir{0, 0, 1};  // heading before the corner
    Vector3 nextDir{0, 0, 1};  // heading of the tiles
    std::vector<Ref<GameObject>> activeParts;
    Ref<GameObject> cornerPart;  // none for a row without a turn

    Row() = default;
    Row(const Vector3& curr, const Vector3& next) : currDir(curr), nextDir(next) {}

    // Puts the corner at _currPos and the tiles after it; returns the next corner's cell centre.
    Vector3 PlaceRow(const Vector3& _currPos, float size, bool right);
};
