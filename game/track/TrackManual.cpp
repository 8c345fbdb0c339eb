/*
 * Serves headings from a fixed list, stepping one place per corner and wrapping round.
 */
#include "game/track/TrackManual.h"

#include "engine/core/Mathf.h"
#include "game/vehicle/TapHelper.h"

void TrackManual::Start() {
    if (directions.size() > 1) TapHelper::is_Help_Corner_Right = Vec3::Distance(directions[1], Vec3::right) > 1e-4f;
}

Vector3 TrackManual::GetDirections(int index) {
    if (directions.empty()) return Vec3::forward;
    const int n = static_cast<int>(directions.size());
    // The double remainder accepts negative sums: with 4 headings, -1 gives 3.
    return directions[(((index + currentIndex) % n) + n) % n];
}

void TrackManual::CornerPassed() {
    if (directions.empty()) return;
    currentIndex = (currentIndex + 1) % static_cast<int>(directions.size());
}
