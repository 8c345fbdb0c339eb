// The crash scene: the car model gives way to the breakable crash model with its rider.
#include "engine/core/Engine.h"
#include "game/camera/CameraShakes.h"
#include "game/camera/SmoothLookAt.h"
#include "game/services/VessaBridge.h"
#include "game/vehicle/BreakVehicle.h"
#include "game/vehicle/CarController.h"

void CarController::CrashEffect() {
    // Only positive values stop here: the -1 that ContinueHandler sets before starting the ending
    // has to get through.
    if (VessaBridge::isCrashed > 0) return;
    VessaBridge::isCrashed = 1;
    CameraShakes::CrashShake();
    GameObject* model = car.get();
    if (!crashBike || !model) return;
    Transform* mt = model->transform();
    GameObject* wreck = Object::Instantiate(crashBike, mt->position(), mt->rotation(), transform());
    model->SetActive(false);
    BreakVehicle* breaker = wreck->GetComponentInChildren<BreakVehicle>(true);
    if (!breaker) return;
    // The wreck is a child of the car, so the ragdoll is detached to move on its own, keeping its
    // place in the world.
    if (breaker->ragdoll) breaker->ragdoll->SetParent(nullptr, true);
    SmoothLookAt::target = breaker->hips;
}
