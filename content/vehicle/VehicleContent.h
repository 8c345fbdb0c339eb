#pragma once
// The car's scene content: hit and explosion effects, the breakable crash models with their drivers,
// the hold help's hint marks and the early-release alert, and the water that swallows cones.
#include <string>

#include "engine/core/Prefab.h"

class CarController;
class GameObject;
class TapHelper;
class Transform;

// A spark burst at the car's nose; it switches itself off when done, so it can be activated again.
GameObject* MakeHitEffect(Transform* car);
// Fire balls, smoke and debris; each copy removes itself once it has burnt out.
Prefab PlayerBlastEffectPrefab();
Prefab BarrelBlastEffectPrefab();
Prefab BarricadeExplosionPrefab();
// A splash of white water where a cone falls in.
Prefab WaterSplashPrefab();
// The crash model of a vehicle of the model library ("SportsCar", "Bike" ...): that vehicle's
// own body, wheels, forks, doors, bonnet and tailgate as rigid pieces on joints that break (layer
// "Vehicle"), and its driver as a ragdoll (layer "Ragdoll"), thrown out. It keeps a little of the
// car's forward motion when it is made.
Prefab CrashModelPrefab(const std::string& vehicleModel);
// Fills the car's effect templates and gives it the hit effect. The crash template goes with the
// vehicle: whoever picks the car's body sets it (CrashModelPrefab).
void AttachCarEffects(CarController& car);

// The help with its four hint marks (overlay texts beside the corner). Create it before the car:
// its release must unfreeze the car in the same frame in which the car reads that release.
TapHelper* BuildHoldHelp();
// The early-release alert with its continue button, set as the car's gamePlayAlert.
void AttachEarlyReleaseAlert(CarController& car);
// A trigger volume under the water surface that takes knocked cones (a child of the water).
void AttachWaterVolume(Transform* water);
