#pragma once
#include "engine/core/Component.h"

class Transform;

// The crash view: while a crash is being shown the pivot drifts toward the wreck and turns to
// look at it.
class SmoothLookAt : public Component {
public:
    Ref<Transform> pivot;
    static Ref<Transform> target;  // the rider's hips, set by the car at a crash

    void Update() override;

    static void ResetStatics();
};
