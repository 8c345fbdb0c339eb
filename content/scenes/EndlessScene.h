#pragma once

class CarController;
class ChaseCamera;
class Transform;

// The endless run: track, car, camera rig, run manager, display and sound.
void BuildEndlessScene();

// Pieces of the run scene that the other run scenes build the same way.
namespace EndlessParts {
// Daylight, fog over the far end of the track, the sun.
void BuildWorld();
void BuildStatistics();
// The chase camera rig that follows the car's heading.
ChaseCamera* BuildCameraRig();
// The car (vehicle 1) with its skid marks, effects and early-release alert; the first-run help
// before it when asked.
CarController* BuildCar(bool withHoldHelp);
// The water under the car, with the volume that takes knocked cones.
void BuildWater(Transform* car);
}  // namespace EndlessParts
