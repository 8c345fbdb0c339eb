#pragma once
#include <vector>

#include "engine/core/MathTypes.h"
#include "game/track/TrackManager.h"

// A hand-built track: a fixed cyclic list of headings. It lays nothing; a scene that uses it
// makes it the car's track itself.
class TrackManual : public TrackManager {
public:
    std::vector<Vector3> directions;
    int currentIndex = 0;

    void Start() override;
    Vector3 GetDirections(int index) override;
    void CornerPassed() override;
};
