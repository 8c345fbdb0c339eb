#pragma once
#include "engine/physics/Joint.h"

enum class ConfigurableJointMotion { Locked, Limited, Free };

// Six degrees of freedom, each locked, limited or free, in the frame given by `axis` (x) and
// `secondaryAxis` (y).
class ConfigurableJoint : public Joint {
public:
    Vector3 secondaryAxis{0.f, 1.f, 0.f};
    ConfigurableJointMotion xMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion yMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion zMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
    float linearLimit = 0.f;         // distance each way on limited axes
    float lowAngularXLimit = -45.f;  // degrees
    float highAngularXLimit = 45.f;
    float angularYLimit = 45.f;  // each way; at most 90
    float angularZLimit = 45.f;

    uint64_t SettingsHash() const override;
};
