#pragma once
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

// The one interface between the car and the track.
class TrackManager : public Component {
public:
    // The heading `index` corners ahead: 0 current, 1 after the next corner, 2 the one after.
    virtual Vector3 GetDirections(int index) = 0;
    virtual void CornerPassed() = 0;
};
