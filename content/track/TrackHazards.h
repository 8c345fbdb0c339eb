#pragma once
// Internal to the corner styles: one obstacle of a style, as a tagged trigger volume with its model.
#include "content/track/TrackTables.h"

class Transform;

namespace TrackKit {

// `parent` holds the obstacles; `cornerRoot` is the template's root (drop triggers hang off it).
void AddObstacle(Transform* parent, Transform* cornerRoot, const TrackTables::ObstacleDef& def);

// The perfect lane's marker between x0 and x1 of the corner template, along its centre line: it
// lights while the car's centre sensor is on it.
void AddLaneHighlight(Transform* cornerRoot, float laneWidth, float x0, float x1);

// The tag the car's contact table reads for a kind ("Untagged" for power cubes, which the car's
// "PlayerCube" volume collects).
const char* ObstacleTag(TrackTables::ObstacleKind kind);

}  // namespace TrackKit
