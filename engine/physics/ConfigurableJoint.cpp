/*
 * Extends the base joint hash with the second axis, the six motions and the limits, so changes to
 * these settings show up too.
 */
#include "engine/physics/ConfigurableJoint.h"

uint64_t ConfigurableJoint::SettingsHash() const {
    uint64_t h = Joint::SettingsHash();
    h = Mix(h, secondaryAxis);
    for (ConfigurableJointMotion m : {xMotion, yMotion, zMotion, angularXMotion, angularYMotion, angularZMotion})
        h = Mix(h, static_cast<float>(m));
    h = Mix(h, linearLimit);
    h = Mix(Mix(h, lowAngularXLimit), highAngularXLimit);
    h = Mix(Mix(h, angularYLimit), angularZLimit);
    return h;
}
