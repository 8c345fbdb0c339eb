#pragma once
#include "engine/core/Component.h"
#include "engine/physics/Physics.h"

class Transform;

// On scenery of a mission scene: switches an object off when it stands over a piece of the
// generated track, so hand-placed things never block the road. In the endless run it removes
// itself.
class CheckCollision : public Component {
public:
    static constexpr float kRepeat = 1.f;        // seconds between checks
    static constexpr float kFirstRepeat = 0.1f;  // the first repetition after the start
    static constexpr float kDefaultHeight = 5.f;

    RaycastHit hit;
    float height = 0.f;
    float width = 0.f;
    float length = 0.f;
    int layermask = -5;  // every layer but "Ignore Raycast"
    Ref<Transform> parentRef;

    void Start() override;
    // One pass of the check; true when it found the track (and the repetition ends).
    bool Check();

private:
    // The nearest hit on the ray that is not this object's own collider.
    bool CastPastSelf(const Vector3& origin, float distance, RaycastHit& out) const;
};
