#pragma once
// What a mission scene is built from: its track (the level's corners, lengths and turns handed to
// the generator), its finish, its celebration and the icons of what its challenge counts.
#include <memory>

#include "content/missions/LevelTable.h"
#include "engine/core/Prefab.h"

class GameObject;
class Texture2D;
class TrackGenerator;
class Transform;

namespace MissionContent {

// Gives the generator the level's track: one corner template per corner (its style in the level's
// road look, with the level's objects), the planned turns, lengths and styles, the look's tiles,
// the level's building set and the mission finish.
void ConfigureTrack(TrackGenerator& generator, const MissionTables::Level& level);

// The finish: the "FinishTrigger" volume across the road under an arch, a chequered line, flag
// rows and two glowing beacons that stand out from far down the road.
Prefab FinishPrefab();

// Confetti and sparkle fountains around the car; they play while the object is active.
GameObject* MakeWinCelebration(Transform* car);

// The icon of what a level counts: a cone, a barrel, a barricade, a star for perfect drifts, a
// chequered flag for a level that is won by reaching the finish. White; tint with the image.
std::shared_ptr<Texture2D> ScoreUnitIcon(MissionTables::Counts counts);

// The level screen's buttons: locked, new, completed and tried.
std::shared_ptr<Texture2D> LockedButtonTexture();
std::shared_ptr<Texture2D> NewButtonTexture();
std::shared_ptr<Texture2D> CompletedButtonTexture();
std::shared_ptr<Texture2D> PlaneButtonTexture();

}  // namespace MissionContent
