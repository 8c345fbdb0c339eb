/*
 * Takes the crash model apart by weakening its joints instead of cutting them: Awake lowers their
 * break forces so that ordinary loads snap them. It also detaches the model from its parent and
 * turns off collisions between the Ragdoll and Vehicle layers. Two timed routines finish the work,
 * one restoring those collisions, the other weakening the panels.
 */
#include "game/vehicle/BreakVehicle.h"

#include "engine/core/Engine.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace {
template <class J>
void SetBreakForce(Transform* t, float force) {
    if (!t) return;
    if (J* joint = t->gameObject()->GetComponent<J>()) joint->breakForce = force;
}

void SetBreakForces(const std::vector<Ref<Transform>>& parts, float force) {
    for (Transform* t : parts)
        if (t)
            for (Joint* joint : t->gameObject()->GetComponents<Joint>()) joint->breakForce = force;
}

// Works on the layer pair, so it affects every object on those layers, not just this wreck. A
// negative index from either lookup leaves collisions as they were.
void IgnoreRiderAndVehicle(bool ignore) {
    const int ragdollLayer = LayerMask::NameToLayer("Ragdoll");
    const int vehicleLayer = LayerMask::NameToLayer("Vehicle");
    if (ragdollLayer >= 0 && vehicleLayer >= 0) Physics::IgnoreLayerCollision(ragdollLayer, vehicleLayer, ignore);
}
}  // namespace

void BreakVehicle::Awake() {
    transform()->SetParent(nullptr, true);
    IgnoreRiderAndVehicle(true);
    SetBreakForce<HingeJoint>(rearFork, 0.01f);
    SetBreakForce<ConfigurableJoint>(rearWheel, 0.01f);
    SetBreakForce<ConfigurableJoint>(frontWheel, 0.01f);
    SetBreakForce<ConfigurableJoint>(frontFork, 0.1f);
    SetBreakForces(wheels, 0.01f);
    SetBreakForces(panels, kPanelBreakForce);
    if (body) body->constraints = RigidbodyConstraints::None;
    StartCoroutine(RestoreCollisions());
    if (!panels.empty()) StartCoroutine(TearPanels());
}

Routine BreakVehicle::RestoreCollisions() {
    co_await WaitForSeconds{kSeparationTime};
    IgnoreRiderAndVehicle(false);
    Debug::Log("Crash");
}

Routine BreakVehicle::TearPanels() {
    co_await WaitForSeconds{kPanelTearTime};
    SetBreakForces(panels, 0.01f);
}
