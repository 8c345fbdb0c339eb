#pragma once
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

// Records the main camera's rest rotation before its first frame; rotation shakes end by
// restoring it.
class CameraValues : public Component {
public:
    static Vector3 actualRotaion;  // local Euler angles

    void Start() override;

    // Puts the main camera (if there is one) back at the recorded rest rotation.
    static void RestoreMainCamera();
    static void ResetStatics();
};
