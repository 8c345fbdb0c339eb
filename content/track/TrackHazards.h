#pragma once
// Internal to the corner styles: one obstacle of a style, as a tagged trigger volume with its model.
#include "content/track/TrackTables.h"

class GameObject;
class Transform;

namespace TrackKit {

// `parent` holds the obstacles; `cornerRoot` is the template's root (drop triggers hang off it).
void AddObstacle(Transform* parent, Transform* cornerRoot, const TrackTables::ObstacleDef& def);

// Makes the perfect lane's volume object (`length` along the template's x) a lane marker that
// lights its strip while the car's centre sensor is on it.
void AddLaneHighlight(GameObject& perfectLane, float laneWidth, float length);

// The tag the car's contact table reads for a kind ("Untagged" for power cubes, which the car's
// "PlayerCube" volume collects).
const char* ObstacleTag(TrackTables::ObstacleKind kind);

}  // namespace TrackKit
