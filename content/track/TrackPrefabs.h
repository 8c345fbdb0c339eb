#pragma once
// Templates the track generator and the car instantiate, built from the content tables.
//
// Corner template space: a 10.5 x 10.5 cell centred on the origin, entered heading +z and left
// heading -x; the generator mirrors it (x scale -1) for turns to the other side. Straight tiles
// are 10.5 long, centred, running along +z. Each factory builds its meshes once; every copy of a
// template shares them and the materials, so the renderer can batch.
#include <string>
#include <vector>

#include "engine/core/Prefab.h"

namespace TrackTables {
struct CornerStyle;
struct RoadLook;
}  // namespace TrackTables

// Index = corner style number (48). Empty if the embedded table is bad (logged).
std::vector<Prefab> CornerStylePrefabs();
// One corner template of `style` in another road look (its dropping lane in the look of
// `lookStage`); the name must contain "Corner" (the placement check reads it).
Prefab CornerStylePrefab(const TrackTables::CornerStyle& style, const TrackTables::RoadLook& look, int lookStage,
                         std::string name);
// One look per upgrade stage (index = stage - 1) and the ordinary tile between them.
std::vector<Prefab> StraightTilePrefabs();
Prefab DefaultStraightPrefab();
// A straight tile that sinks away once a car has entered it (dropping-lane rows), in a stage's look.
Prefab DroppingLanePrefab(int stage);
// Index = building set number (18).
std::vector<Prefab> BuildingSetPrefabs();
// The environment upgrade levels, poorest first.
std::vector<Prefab> DecorationPrefabs();
// For the shop: each level around a corner of road (the cell, a tile before and after it, on
// grass), with all its pieces or only those it adds to the level before.
std::vector<Prefab> DecorationPreviewPrefabs(bool addedOnly);
// The sparks where a power cube is collected (they remove themselves).
Prefab PowerCubeBlastPrefab();
// The sparks over a gate key when it is pressed.
Prefab KeyPressEffectPrefab();
// A key on the road's centre line (local origin, heading +z) and, `doorsAhead` further on, doors
// across the road tagged "OpeningGate". The car's centre sensor presses the key: the doors sink
// and the game runs at half speed for a second. Missed, the doors stop the car. The doors are far
// enough ahead by default to have sunk at the top speed.
Prefab GateKeyPrefab(float doorsAhead = 47.25f);
// A "FinishTrigger" volume across the road under the finish arch; made a child of a straight tile.
Prefab FinishTriggerPrefab();
// The car body of vehicle n (1-based) with its wheel mounts "FLWheel", "FRWheel", "RLWheel",
// "RRWheel" (no wheels: the car places WheelPrefab copies there). Vehicle 1 for unknown numbers.
Prefab VehiclePrefab(int vehicleNumber);
int VehicleCount();
// The model library's name of vehicle n ("SportsCar" for 1); vehicle 1 for unknown numbers.
std::string VehicleModelName(int vehicleNumber);
Prefab WheelPrefab(int vehicleNumber = 1);
// One tyre-smoke emitter: soft grey puffs in world space, emitting while enabled.
Prefab SmokeParticlePrefab();

// Names the generator and the placement check rely on: tiles' roots contain "Straight",
// corners' roots contain "Corner".
std::string CornerStyleName(int style);
