#pragma once
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

// Records the main camera's rest rotation before its first frame; shakes end by restoring it.
class CameraValues : public Component {
public:
    static Vector3 actualRotaion;
    void Start() override;
};
