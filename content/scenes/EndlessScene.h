#pragma once

class CarController;
class ChaseCamera;
class Transform;

// The endless run: track, car, camera rig, run manager, display; the shared run objects (sound,
// statistics, ads) come with "Gameplay_Essentials", loaded beside it.
void BuildEndlessScene();

// Pieces of the run scene that the help scenes build the same way.
namespace EndlessParts {
// Daylight, fog over the far end of the track, the sun.
void BuildWorld();
// The chase camera rig that follows the car's heading.
ChaseCamera* BuildCameraRig();
// The car (vehicle 1) with its skid marks, effects and early-release alert; the first-run help
// before it when asked.
CarController* BuildCar(bool withHoldHelp);
// The water under the car, with the volume that takes knocked cones.
void BuildWater(Transform* car);
// The object that loads "Gameplay_Essentials" beside the scene.
void BuildEssentialsLoader();
}  // namespace EndlessParts
